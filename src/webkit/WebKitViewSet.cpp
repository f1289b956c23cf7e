#include "webkit/WebKitViewSet.h"

#include <cstdio>
#include <string>
#include <vector>

#include "core/BuildConfig.h"

#include "webkit/EngineShared.h"
#include "webkit/GraphicsProbe.h"
#include "webkit/PagesOnScreen.h"
#include "webkit/ProgramPages.h"
#include "webkit/WebKitSlot.h"
#include "webkit/extension/CachedSourceMessage.h"

namespace kst {

// The folder of the program's web-process extension, looked for from the program's own folder
// only: where it is installed, else beside it as the build tree holds it; "" when neither holds it
// (the program then does without).
std::string WebExtensionsFolder() {
  gl::Chars program{g_file_read_link("/proc/self/exe", nullptr)};
  if (!program) return "";
  gl::Chars folder(g_path_get_dirname(program.get()));
  for (const char* relative : {build::kWebExtensionsFromProgram, build::kWebExtensionsBesideProgram}) {
    gl::Chars candidate(g_build_filename(folder.get(), relative, nullptr));
    gl::Chars file(g_build_filename(candidate.get(), kWebExtensionFile, nullptr));
    if (g_file_test(file.get(), G_FILE_TEST_IS_REGULAR)) {
      gl::Chars canonical(g_canonicalize_filename(candidate.get(), nullptr));
      return canonical.get();
    }
  }
  return "";
}

namespace {
bool pagesSandboxed = false;
}  // namespace

bool PagesSandboxed() { return pagesSandboxed; }

void PrepareEngine() {
  static bool prepared = false;
  if (prepared) return;
  prepared = true;
  RegisterProgramScheme();
  const std::string extensions = WebExtensionsFolder();
  if (!extensions.empty())
    webkit_web_context_set_web_extensions_directory(webkit_web_context_get_default(), extensions.c_str());
  gl::Chars bwrap(g_find_program_in_path("bwrap"));
  if (bwrap) {
    webkit_web_context_set_sandbox_enabled(webkit_web_context_get_default(), TRUE);
    pagesSandboxed = true;
  } else {
    std::fprintf(stderr, "kestrun: no se encuentra bubblewrap (bwrap); las páginas se ejecutarán sin aislamiento.\n");
  }
}

int StackIndex(const EngineShared& shared, GtkWidget* container) {
  if (gtk_widget_get_parent(container) != GTK_WIDGET(shared.overlay)) return -1;
  gint at = -1;
  gtk_container_child_get(GTK_CONTAINER(shared.overlay), container, "index", &at, nullptr);
  return at;
}

void MoveToStackIndex(EngineShared& shared, GtkWidget* container, int target) {
  const int now = StackIndex(shared, container);
  if (now < 0 || now == target) return;
  // The overlay inserts a moved child before the one at the given place before the move.
  gtk_overlay_reorder_overlay(shared.overlay, container, now > target ? target : target + 1);
}

void ShowFrontViewOnly(EngineShared& shared) {
  GtkWidget* front = nullptr;
  int frontAt = -1;
  for (GtkWidget* c : shared.containers) {
    const int at = StackIndex(shared, c);
    if (at > frontAt) {
      frontAt = at;
      front = c;
    }
  }
  for (GtkWidget* c : shared.containers) {
    if (c == front)
      gtk_widget_show(c);
    else
      gtk_widget_hide(c);
  }
}

namespace {

void OnSpareLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  auto* spare = static_cast<SpareView*>(data);
  if (event == WEBKIT_LOAD_FINISHED) spare->ready = !spare->ended;
}

void OnSpareEnded(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data) {
  auto* spare = static_cast<SpareView*>(data);
  spare->ready = false;
  spare->ended = true;
}

}  // namespace

void PrepareSpareView(EngineShared& shared) {
  SpareView& spare = shared.spare;
  if (spare.view) return;
  NewEngineView(shared, spare.view, spare.content);
  g_signal_connect(spare.view.get(), "load-changed", G_CALLBACK(OnSpareLoadChanged), &spare);
  g_signal_connect(spare.view.get(), "web-process-terminated", G_CALLBACK(OnSpareEnded), &spare);
  // An empty document without an address starts the web process (and the network process behind
  // it) and leaves the view's history empty: the slot that takes it has no page to go back to.
  webkit_web_view_load_html(spare.view.get(), "", nullptr);
}

bool TakeSpareView(EngineShared& shared, gl::Object<WebKitWebView>& view,
                   gl::Object<WebKitUserContentManager>& content) {
  SpareView& spare = shared.spare;
  if (!spare.view) return false;
  if (!spare.ready) {
    // Its process ended: no use to anyone. Still starting: it stays for the next slot, as its own
    // load would otherwise reach the page this slot is about to load.
    if (spare.ended) DropSpareView(shared);
    return false;
  }
  g_signal_handlers_disconnect_by_data(spare.view.get(), &spare);
  view = std::move(spare.view);
  content = std::move(spare.content);
  spare.ready = false;
  return true;
}

void DropSpareView(EngineShared& shared) {
  SpareView& spare = shared.spare;
  if (!spare.view) return;
  g_signal_handlers_disconnect_by_data(spare.view.get(), &spare);
  webkit_web_view_terminate_web_process(spare.view.get());
  gtk_widget_destroy(GTK_WIDGET(spare.view.get()));
  spare.view.reset();
  spare.content.reset();
  spare.ready = spare.ended = false;
}

namespace {

// Each view sits where its own geometry says, whatever the size of the page area.
gboolean PlaceChild(GtkOverlay*, GtkWidget* widget, GdkRectangle* allocation, gpointer data) {
  auto* slots = static_cast<std::vector<std::unique_ptr<WebKitSlot>>*>(data);
  for (const auto& slot : *slots) {
    if (slot->container() != widget) continue;
    gtk_widget_get_preferred_size(widget, nullptr, nullptr);
    *allocation = slot->PixelGeometry();
    return TRUE;
  }
  return FALSE;
}

}  // namespace

WebKitViewSet::WebKitViewSet(GtkOverlay* pageArea, WebViewEvents& events, int count, WebKitOptions options) {
  PrepareEngine();
  WebKitSettings* settings = webkit_settings_new();
  // Without it the engine drops unasked-for popups before the program can see (and block) them.
  webkit_settings_set_javascript_can_open_windows_automatically(settings, TRUE);
  // Where GL is only software, pages drawn without it look the same, and each tab's process does
  // not keep a GL context of its own (about half of what a small page costs).
  static const bool softwareOnly = RendersInSoftwareOnly();
  if (softwareOnly)
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  // The engine's inspector ("Inspector web", "Inspeccionar elemento"), and zoom of text and
  // images together.
  webkit_settings_set_enable_developer_extras(settings, TRUE);
  webkit_settings_set_zoom_text_only(settings, FALSE);
  shared_ = std::make_unique<EngineShared>(settings);
  shared_->overlay = GTK_OVERLAY(g_object_ref(pageArea));
  shared_->events = &events;
  shared_->options = std::move(options);
  if (shared_->options.scriptTimeoutMs <= 0) shared_->options.scriptTimeoutMs = 3000;

  for (int i = 0; i < count; ++i) {
    slots_.push_back(std::make_unique<WebKitSlot>(*shared_, i));
    shared_->containers.push_back(slots_.back()->container());
  }
  g_signal_connect(pageArea, "get-child-position", G_CALLBACK(PlaceChild), &slots_);
  // Later overlay children are drawn above earlier ones: add the last view first so view 0 is in front.
  for (int i = count - 1; i >= 0; --i) gtk_overlay_add_overlay(pageArea, slots_[i]->container());
  ShowFrontViewOnly(*shared_);
}

WebKitViewSet::~WebKitViewSet() {
  DropSpareView(*shared_);
  g_signal_handlers_disconnect_by_data(shared_->overlay, &slots_);
  slots_.clear();
  g_object_unref(shared_->overlay);
}

void WebKitViewSet::SetZoomWheel(std::function<void(int direction)> zoom) { shared_->zoomWheel = std::move(zoom); }

void WebKitViewSet::SetFillArea(bool fill) {
  if (shared_->fillArea == fill) return;
  shared_->fillArea = fill;
  for (GtkWidget* c : shared_->containers) gtk_widget_queue_resize(c);
}

void WebKitViewSet::SetPageFullScreen(std::function<void(bool entered)> changed) {
  shared_->pageFullScreen = std::move(changed);
}

bool WebKitViewSet::FocusInPage() const {
  GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(shared_->overlay));
  if (!GTK_IS_WINDOW(top)) return false;
  for (GtkWidget* w = gtk_window_get_focus(GTK_WINDOW(top)); w; w = gtk_widget_get_parent(w))
    if (WEBKIT_IS_WEB_VIEW(w)) return true;
  return false;
}

void WebKitViewSet::PrepareView() { PrepareSpareView(*shared_); }

void WebKitViewSet::DropPreparedView() { DropSpareView(*shared_); }

bool WebKitViewSet::PreparedViewReady() const { return shared_->spare.view && shared_->spare.ready; }

int WebKitViewSet::Count() const { return static_cast<int>(slots_.size()); }

WebView& WebKitViewSet::operator[](int index) { return *slots_.at(static_cast<std::size_t>(index)); }

int WebKitViewSet::FrontIndex() const {
  int front = -1, frontAt = -1;
  for (const auto& slot : slots_) {
    const int at = StackIndex(*shared_, slot->container());
    if (at > frontAt) {
      frontAt = at;
      front = slot->Index();
    }
  }
  return front;
}

Status WebKitViewSet::SwapPages(int a, int b) {
  if (a < 0 || b < 0 || a >= Count() || b >= Count())
    return MakeFailure(err::kInvalidCall, "No existe la vista indicada", "WebView");
  if (a != b) slots_[static_cast<std::size_t>(a)]->SwapPageWith(*slots_[static_cast<std::size_t>(b)]);
  return {};
}

WebKitWebView* WebKitViewSet::EngineView(int index) const {
  return slots_.at(static_cast<std::size_t>(index))->engineView();
}

WebKitSettings* WebKitViewSet::EngineSettings() const { return shared_->settings.get(); }

int WebKitViewSet::CreatedViewCount() const { return shared_->createdViews; }

int WebKitViewSet::PlatformWindowCount() const { return shared_->windows.Count(); }

PageRectangle FrontPageRectangle(WebKitViewSet& views) {
  const int front = views.FrontIndex();
  if (front < 0) return {};
  const GdkRectangle r = static_cast<WebKitSlot&>(views[front]).PixelGeometry();
  return {r.x, r.y, r.width, r.height};
}

std::unique_ptr<WebKitViewSet> CreateWebKitViewSet(GtkOverlay* pageArea, WebViewEvents& events, int count,
                                                   WebKitOptions options) {
  return std::make_unique<WebKitViewSet>(pageArea, events, count, std::move(options));
}

}  // namespace kst
