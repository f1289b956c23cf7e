// What a slot does for the keys and the mouse every browser has: zoom, a reload past the cache,
// the engine's inspector, and links opened behind the selected tab.
#include <cmath>

#include "webkit/WebKitSlot.h"

namespace kst {

namespace {

constexpr const char* kSource = "WebBrowser";

}  // namespace

Status WebKitSlot::RefreshBypassingCache() {
  if (!view()) return {};
  DownloadGate::NoteLoadForPerson(view(), gl::Str(webkit_web_view_get_uri(view())));
  webkit_web_view_reload_bypass_cache(view());
  return {};
}

Status WebKitSlot::SetZoomPercent(int percent) {
  if (!view()) return MakeFailure(err::kAutomation, "La vista no muestra ninguna página", kSource);
  webkit_web_view_set_zoom_level(view(), percent / 100.0);
  return {};
}

int WebKitSlot::ZoomPercent() const {
  if (!view()) return 100;
  return static_cast<int>(std::lround(webkit_web_view_get_zoom_level(view()) * 100.0));
}

Status WebKitSlot::ShowInspector() {
  if (!view()) return MakeFailure(err::kAutomation, "La vista no muestra ninguna página", kSource);
  WebKitWebInspector* inspector = webkit_web_view_get_inspector(view());
  // In a window of its own: the page area is laid out by the program, not split by the engine.
  g_signal_handlers_disconnect_by_func(inspector, reinterpret_cast<gpointer>(OnInspectorAttach), nullptr);
  g_signal_connect(inspector, "attach", G_CALLBACK(OnInspectorAttach), nullptr);
  webkit_web_inspector_show(inspector);
  if (webkit_web_inspector_is_attached(inspector)) webkit_web_inspector_detach(inspector);
  return {};
}

gboolean WebKitSlot::OnInspectorAttach(WebKitWebInspector* inspector, gpointer) {
  // Let the engine attach it, then take it out into its own window at once.
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        auto* i = WEBKIT_WEB_INSPECTOR(data);
        if (webkit_web_inspector_is_attached(i)) webkit_web_inspector_detach(i);
        return G_SOURCE_REMOVE;
      },
      g_object_ref(inspector), g_object_unref);
  return FALSE;
}

gboolean WebKitSlot::OnScroll(GtkWidget*, GdkEventScroll* event, gpointer self) {
  auto* s = static_cast<WebKitSlot*>(self);
  if (!(event->state & GDK_CONTROL_MASK) || !s->shared_.zoomWheel) return FALSE;
  int direction = 0;
  if (event->direction == GDK_SCROLL_UP) direction = 1;
  if (event->direction == GDK_SCROLL_DOWN) direction = -1;
  if (event->direction == GDK_SCROLL_SMOOTH && event->delta_y != 0) direction = event->delta_y < 0 ? 1 : -1;
  if (direction != 0) s->shared_.zoomWheel(direction);
  return TRUE;
}

void WebKitSlot::PageFullScreen(bool entered) {
  if (shared_.pageFullScreen) shared_.pageFullScreen(entered);
}

bool WebKitSlot::OpenLinkBehind(WebKitNavigationAction* action) {
  if (webkit_navigation_action_get_navigation_type(action) != WEBKIT_NAVIGATION_TYPE_LINK_CLICKED) return false;
  const bool middle = webkit_navigation_action_get_mouse_button(action) == 2;
  const bool ctrl = (webkit_navigation_action_get_modifiers(action) & GDK_CONTROL_MASK) != 0;
  if (!middle && !ctrl) return false;
  std::string href = gl::Str(webkit_uri_request_get_uri(webkit_navigation_action_get_request(action)));
  // The engine waits for the decision: the request is raised once it has its answer.
  struct Pending {
    WebKitSlot* slot;
    std::weak_ptr<bool> alive;
    std::string href;
  };
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        auto* p = static_cast<Pending*>(data);
        if (auto alive = p->alive.lock(); alive && *alive) {
          NewWindowFacts facts;
          facts.event = NewWindowEvent::kLinkInNewTab;
          facts.eventSourceHref = p->href;
          p->slot->RaiseNewWindow(facts);
        }
        return G_SOURCE_REMOVE;
      },
      new Pending{this, alive_, std::move(href)}, [](gpointer data) { delete static_cast<Pending*>(data); });
  return true;
}

}  // namespace kst
