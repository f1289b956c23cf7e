#include "webkit/PlatformWindows.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>

#include "webkit/DownloadGate.h"
#include "webkit/ProcessNotices.h"

namespace kst {

struct PlatformWindows::Window {
  PlatformWindows* owner = nullptr;
  GtkWidget* window = nullptr;  // owned by GTK's list of top-level windows
  WebKitWebView* view = nullptr;
  bool destroyed = false;
  bool unasked = false;

  ~Window() {
    if (view) g_signal_handlers_disconnect_by_data(view, this);
    if (window) {
      g_signal_handlers_disconnect_by_data(window, this);
      if (!destroyed) gtk_widget_destroy(window);
    }
  }

  void UpdateTitle() {
    const char* title = webkit_web_view_get_title(view);
    const char* uri = webkit_web_view_get_uri(view);
    gtk_window_set_title(GTK_WINDOW(window), title && *title ? title : (uri ? uri : ""));
  }

  static void OnTitle(WebKitWebView*, GParamSpec*, gpointer self) { static_cast<Window*>(self)->UpdateTitle(); }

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

  // A window's page whose process died shows what happened, as a tab does.
  static void OnProcessTerminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer) {
    if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;
    ShowProcessEndedPage(
        view, reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? ProcessEnd::MemoryLimit : ProcessEnd::Crashed);
  }

  static void OnDestroy(GtkWidget*, gpointer self) {
    auto* w = static_cast<Window*>(self);
    w->destroyed = true;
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

PlatformWindows::PlatformWindows(WebKitSettings* settings, DownloadGate& downloads)
    : settings_(FollowingSettings(settings, "javascript-can-open-windows-automatically")),
      content_(webkit_user_content_manager_new()), downloads_(downloads) {
  webkit_settings_set_javascript_can_open_windows_automatically(settings_.get(), FALSE);
}

PlatformWindows::~PlatformWindows() { windows_.clear(); }

PlatformWindows::Window& PlatformWindows::Add(WebKitWebView* opener, bool unasked) {
  auto w = std::make_unique<Window>();
  w->owner = this;
  w->unasked = unasked;
  // Its own content manager: the program's frame scripts report to the slot that owns them only.
  w->view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", opener, "settings", settings_.get(),
                                         "user-content-manager", content_.get(), nullptr));
  downloads_.Watch(w->view);
  w->window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(w->window), 800, 600);
  gtk_container_add(GTK_CONTAINER(w->window), GTK_WIDGET(w->view));
  g_signal_connect(w->view, "notify::title", G_CALLBACK(Window::OnTitle), w.get());
  g_signal_connect(w->view, "close", G_CALLBACK(Window::OnClose), w.get());
  g_signal_connect(w->view, "ready-to-show", G_CALLBACK(Window::OnReadyToShow), w.get());
  g_signal_connect(w->view, "create", G_CALLBACK(Window::OnCreate), w.get());
  g_signal_connect(w->view, "web-process-terminated", G_CALLBACK(Window::OnProcessTerminated), w.get());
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
