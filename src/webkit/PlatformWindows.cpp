#include "webkit/PlatformWindows.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <cmath>
#include <iterator>

#include "contracts/InsecureMark.h"
#include "webkit/DownloadGate.h"
#include "webkit/EngineShared.h"
#include "webkit/PageHandling.h"
#include "webkit/WindowFindBar.h"

namespace kst {

namespace {

// The main window's zoom steps, in percent.
constexpr int kZoomSteps[] = {30, 50, 67, 80, 90, 100, 110, 120, 133, 150, 170, 200, 240, 300};

int NextZoom(int now, int direction) {
  if (direction > 0) {
    for (int step : kZoomSteps)
      if (step > now) return step;
    return kZoomSteps[std::size(kZoomSteps) - 1];
  }
  for (auto it = std::rbegin(kZoomSteps); it != std::rend(kZoomSteps); ++it)
    if (*it < now) return *it;
  return kZoomSteps[0];
}

}  // namespace

struct PlatformWindows::Window final : PageOwner, WebViewEvents {
  PlatformWindows* owner = nullptr;
  GtkWidget* window = nullptr;   // owned by GTK's list of top-level windows
  GtkWidget* address = nullptr;  // the read-only address row, owned by the window
  WebKitWebView* view = nullptr;
  std::unique_ptr<PageHandling> page;
  std::unique_ptr<WindowFindBar> find;
  bool destroyed = false;
  bool unasked = false;

  ~Window() override {
    if (page) page->Shutdown();
    if (view) g_signal_handlers_disconnect_by_data(view, this);
    if (window) {
      g_signal_handlers_disconnect_by_data(window, this);
      if (!destroyed) gtk_widget_destroy(window);
    }
  }

  // The address and its security state, as the main window's address box shows them.
  void ShowAddress(const std::string& uri) {
    gtk_entry_set_text(GTK_ENTRY(address), uri.c_str());
    if (page->insecure()) {
      gtk_entry_set_icon_from_icon_name(GTK_ENTRY(address), GTK_ENTRY_ICON_PRIMARY, "channel-insecure-symbolic");
      gtk_entry_set_icon_tooltip_text(GTK_ENTRY(address), GTK_ENTRY_ICON_PRIMARY, kInsecureText);
    } else {
      gtk_entry_set_icon_from_icon_name(GTK_ENTRY(address), GTK_ENTRY_ICON_PRIMARY, nullptr);
    }
  }

  // What the page does, told to this window alone.
  void BeforeNavigate2(int, const std::string&) override {}
  void NewWindow2(int, bool&) override {}
  void DocumentComplete(int, const std::string& uri) override {
    if (uri == gl::Str(webkit_web_view_get_uri(view))) ShowAddress(uri);
  }
  void TitleChange(int, const std::string& title) override { gtk_window_set_title(GTK_WINDOW(window), title.c_str()); }
  void StatusTextChange(int, const std::string&) override {}
  void ProgressChange(int, std::int32_t, std::int32_t) override {}
  void NavigateComplete(int, const std::string& uri) override { ShowAddress(uri); }

  // A middle click on a link stays in the window: there is no tab to open it behind.
  bool OpenLinkBehind(WebKitNavigationAction*) override { return false; }
  void OpenLinkInWindow(const std::string& href) override {
    if (!href.empty()) owner->Open(view, href);
  }
  // The page alone fills the screen.
  void PageFullScreen(bool entered) override {
    gtk_widget_set_visible(address, !entered);
    if (entered) find->Close();
  }

  void Zoom(int direction) {
    const int now = static_cast<int>(std::lround(webkit_web_view_get_zoom_level(view) * 100.0));
    const int next = direction == 0 ? 100 : NextZoom(now, direction);
    webkit_web_view_set_zoom_level(view, next / 100.0);
  }

  // The keys of the main window that make sense here, before the page or a box sees them.
  static gboolean OnKey(GtkWidget*, GdkEventKey* e, gpointer self) {
    auto* w = static_cast<Window*>(self);
    const guint state = e->state & gtk_accelerator_get_default_mod_mask();
    const bool ctrl = state == GDK_CONTROL_MASK || state == (GDK_CONTROL_MASK | GDK_SHIFT_MASK);
    const guint key = gdk_keyval_to_lower(e->keyval);
    if (state == 0 && key == GDK_KEY_Escape) {
      if (w->find->IsOpen()) {
        w->find->Close();
        gtk_widget_grab_focus(GTK_WIDGET(w->view));
      } else {
        w->page->Stop();
      }
      return TRUE;
    }
    if ((state == 0 && key == GDK_KEY_F5) || (state == GDK_CONTROL_MASK && key == GDK_KEY_r)) {
      webkit_web_view_reload(w->view);
      return TRUE;
    }
    if ((state == GDK_CONTROL_MASK && key == GDK_KEY_F5) ||
        (state == (GDK_CONTROL_MASK | GDK_SHIFT_MASK) && key == GDK_KEY_r)) {
      webkit_web_view_reload_bypass_cache(w->view);
      return TRUE;
    }
    if (state == GDK_MOD1_MASK && (key == GDK_KEY_Left || key == GDK_KEY_Right)) {
      if (key == GDK_KEY_Left) webkit_web_view_go_back(w->view);
      if (key == GDK_KEY_Right) webkit_web_view_go_forward(w->view);
      return TRUE;
    }
    if (!ctrl) return FALSE;
    switch (key) {
      case GDK_KEY_w:
        gtk_widget_destroy(w->window);
        return TRUE;
      case GDK_KEY_f:
        w->find->Open();
        return TRUE;
      case GDK_KEY_plus:
      case GDK_KEY_equal:
      case GDK_KEY_KP_Add:
        w->Zoom(1);
        return TRUE;
      case GDK_KEY_minus:
      case GDK_KEY_KP_Subtract:
        w->Zoom(-1);
        return TRUE;
      case GDK_KEY_0:
      case GDK_KEY_KP_0:
        w->Zoom(0);
        return TRUE;
      default:
        return FALSE;
    }
  }

  // window.close() from the page.
  static void OnClose(WebKitWebView*, gpointer self) { gtk_widget_destroy(static_cast<Window*>(self)->window); }

  static void OnReadyToShow(WebKitWebView* view, gpointer self) {
    auto* w = static_cast<Window*>(self);
    GdkRectangle geometry{0, 0, 0, 0};
    if (auto* props = webkit_web_view_get_window_properties(view))
      webkit_window_properties_get_geometry(props, &geometry);
    if (geometry.width > 0 && geometry.height > 0)
      gtk_window_set_default_size(GTK_WINDOW(w->window), geometry.width, geometry.height);
    gtk_widget_show_all(w->window);
  }

  // Only with a gesture: the window's settings let the engine drop every other request.
  static GtkWidget* OnCreate(WebKitWebView* view, WebKitNavigationAction*, gpointer self) {
    return GTK_WIDGET(static_cast<Window*>(self)->owner->CreateForRequest(view, false));
  }

  static void OnDestroy(GtkWidget*, gpointer self) {
    auto* w = static_cast<Window*>(self);
    w->destroyed = true;
    w->page->Shutdown();  // before the window's widgets go
    w->find.reset();
    w->owner->Forget(w);
  }
};

namespace {

// Settings that follow `from` in everything but `except`, now and whenever `from` changes.
WebKitSettings* FollowingSettings(WebKitSettings* from, const char* except) {
  WebKitSettings* to = webkit_settings_new();
  guint count = 0;
  GParamSpec** specs = g_object_class_list_properties(G_OBJECT_GET_CLASS(from), &count);
  for (guint i = 0; i < count; ++i) {
    const GParamSpec* p = specs[i];
    const GParamFlags needed = static_cast<GParamFlags>(G_PARAM_READWRITE);
    if ((p->flags & needed) != needed || (p->flags & (G_PARAM_CONSTRUCT_ONLY | G_PARAM_DEPRECATED)) ||
        g_str_equal(p->name, except))
      continue;
    // The binding goes with whichever of the two objects goes first.
    g_object_bind_property(from, p->name, to, p->name, G_BINDING_SYNC_CREATE);
  }
  g_free(specs);
  return to;
}

}  // namespace

PlatformWindows::PlatformWindows(EngineShared& shared, WebKitSettings* settings)
    : shared_(shared), settings_(FollowingSettings(settings, "javascript-can-open-windows-automatically")),
      content_(webkit_user_content_manager_new()) {
  webkit_settings_set_javascript_can_open_windows_automatically(settings_.get(), FALSE);
}

PlatformWindows::~PlatformWindows() { windows_.clear(); }

PlatformWindows::Window& PlatformWindows::Add(WebKitWebView* opener, bool unasked) {
  auto w = std::make_unique<Window>();
  w->owner = this;
  w->unasked = unasked;
  // Its own content manager: the program's frame scripts report to the slot that owns them only.
  auto view =
      gl::RefSink(WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", opener, "settings",
                                               settings_.get(), "user-content-manager", content_.get(), nullptr)));
  w->view = view.get();
  shared_.downloadGate.Watch(w->view);  // before the page handling hears of anything
  w->page = std::make_unique<PageHandling>(shared_, *w, *w, -1);
  w->find = std::make_unique<WindowFindBar>(w->view);
  w->window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(w->window), 800, 600);
  // Read-only: the person sees where the page is, the page alone decides where it goes.
  w->address = gtk_entry_new();
  gtk_editable_set_editable(GTK_EDITABLE(w->address), FALSE);
  gtk_widget_set_can_focus(w->address, TRUE);
  gtk_widget_set_tooltip_text(w->address, "Dirección de la página");
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_box_pack_start(GTK_BOX(box), w->address, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(box), w->page->notice(), FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(box), w->page->fullScreenNotice(), FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(box), w->find->widget(), FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(box), GTK_WIDGET(w->view), TRUE, TRUE, 0);
  gtk_container_add(GTK_CONTAINER(w->window), box);
  // The keys go to the page, as in a tab: the address row is there to be read.
  gtk_window_set_focus(GTK_WINDOW(w->window), GTK_WIDGET(w->view));
  w->page->Attach(std::move(view), gl::Object<WebKitUserContentManager>());
  g_signal_connect(w->window, "key-press-event", G_CALLBACK(Window::OnKey), w.get());
  g_signal_connect(w->view, "close", G_CALLBACK(Window::OnClose), w.get());
  g_signal_connect(w->view, "ready-to-show", G_CALLBACK(Window::OnReadyToShow), w.get());
  g_signal_connect(w->view, "create", G_CALLBACK(Window::OnCreate), w.get());
  g_signal_connect(w->window, "destroy", G_CALLBACK(Window::OnDestroy), w.get());
  windows_.push_back(std::move(w));
  return *windows_.back();
}

WebKitWebView* PlatformWindows::CreateForRequest(WebKitWebView* opener, bool unasked) {
  return Add(opener, unasked).view;
}

int PlatformWindows::UnaskedCount() const {
  return static_cast<int>(std::count_if(windows_.begin(), windows_.end(), [](const auto& w) { return w->unasked; }));
}

void PlatformWindows::Open(WebKitWebView* opener, const std::string& uri) {
  Window& w = Add(opener, false);
  gtk_window_set_title(GTK_WINDOW(w.window), uri.c_str());
  gtk_entry_set_text(GTK_ENTRY(w.address), uri.c_str());
  gtk_widget_show_all(w.window);
  DownloadGate::LoadForPerson(w.view, uri);  // the person chose it ("Abrir", the page menu)
}

void PlatformWindows::Forget(Window* window) {
  auto it = std::find_if(windows_.begin(), windows_.end(), [&](const auto& p) { return p.get() == window; });
  if (it == windows_.end()) return;
  std::unique_ptr<Window> gone = std::move(*it);
  windows_.erase(it);
}

}  // namespace kst
