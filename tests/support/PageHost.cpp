/*
 * The test host's support code: queries over the recorded view events, the PageHost window with
 * its two loopback origins, helpers that spin the main loop until a condition holds, JavaScript
 * evaluation, and synthetic mouse and key events. The constructor builds the window, the overlay
 * and the view set, and hands the event log to the view set. Load, Js and JsIn start asynchronous
 * engine work and then run the main loop until the log or a callback shows that work finished.
 * Click and PressKey build GDK events by hand and dispatch them synchronously.
 */
#include "support/PageHost.h"

#include <stdexcept>

#include "glib/GlibPtr.h"

namespace kst::test {

// Trace uses these names to build its "Kind:text" lines; a value outside the enumeration gives
// "?".
std::string Name(Ev kind) {
  switch (kind) {
    case Ev::Before:
      return "Before";
    case Ev::NewWindow:
      return "NewWindow";
    case Ev::Complete:
      return "Complete";
    case Ev::Title:
      return "Title";
    case Ev::Status:
      return "Status";
    case Ev::Progress:
      return "Progress";
    case Ev::Navigated:
      return "Navigated";
    case Ev::Terminated:
      return "Terminated";
  }
  return "?";
}

// A match needs exact equality of text, so an empty `text` finds only events recorded without
// text, such as NewWindow and Progress; a `from` at or past the end gives -1.
int EventLog::Find(Ev kind, int index, const std::string& text, std::size_t from) const {
  for (std::size_t i = from; i < events.size(); ++i)
    if (events[i].kind == kind && events[i].index == index && events[i].text == text) return static_cast<int>(i);
  return -1;
}

int EventLog::Count(Ev kind, int index) const {
  int n = 0;
  // The comparison adds 1 only when both kind and index match.
  for (const auto& e : events) n += e.kind == kind && e.index == index;
  return n;
}

// The log's order is kept, not the order of `kinds`: a kind listed twice yields each of its events
// twice.
std::vector<std::string> EventLog::Trace(int index, std::vector<Ev> kinds, std::size_t from) const {
  std::vector<std::string> out;
  for (std::size_t i = from; i < events.size(); ++i) {
    const auto& e = events[i];
    if (e.index != index) continue;
    for (Ev k : kinds)
      if (e.kind == k) out.push_back(Name(k) + ":" + e.text);
  }
  return out;
}

// Both servers serve the same fixture folder on separate free ports; each replaces "{{OTHER}}"
// with the other's base address, so a page from either origin can point at the other.
PageHost::PageHost(int count, WebKitOptions options)
    : site(std::string(KST_FIXTURES_DIR) + "/webkit"), other(std::string(KST_FIXTURES_DIR) + "/webkit") {
  site.Substitute("OTHER", other.Base());
  other.Substitute("OTHER", site.Base());
  window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1000, 800);
  overlay = GTK_OVERLAY(gtk_overlay_new());
  gtk_container_add(GTK_CONTAINER(overlay), gtk_drawing_area_new());
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(overlay));
  // The log, as the set's WebViewEvents, receives every event the views raise.
  views = CreateWebKitViewSet(overlay, log, count, std::move(options));
  // Big enough for the fixtures to lay out and be clicked.
  for (int i = 0; i < count; ++i) {
    // Tw multiplies by 15, so the views get 13500 by 9000 (900 by 600 pixels).
    Status s = (*views)[i].SetWidth(Tw(900));
    s = (*views)[i].SetHeight(Tw(600));
  }
  gtk_widget_show_all(window);
}

PageHost::~PageHost() {
  // The view set goes first, while the window and overlay it was built in still exist.
  views.reset();
  gtk_widget_destroy(window);
}

bool PageHost::WaitFor(const std::function<bool()>& done, int timeoutMs) { return gl::WaitOnMainLoop(done, timeoutMs); }

void PageHost::Pump(int ms) {
  // The condition never holds, so the loop always runs for the full `ms`.
  gl::WaitOnMainLoop([] { return false; }, ms);
}

bool PageHost::Load(int index, const std::string& url) {
  // The log position is taken before navigating, so a Complete for the same URL left by an earlier
  // load is not mistaken for this one.
  std::size_t from = log.events.size();
  if (!(*views)[index].Navigate(url)) return false;
  // The Complete text must equal `url` exactly; if it differs, the wait runs out and Load returns
  // false.
  return WaitFor([&] { return log.Find(Ev::Complete, index, url, from) >= 0; });
}

std::string PageHost::Js(int index, const std::string& script) {
  WebKitWebView* view = views->EngineView(index);
  if (!view) throw std::runtime_error("the view has no engine view");
  return JsIn(view, script);
}

// The result lives in a shared Out so that a callback arriving after the wait has timed out and
// thrown still writes to live memory; the heap copy of the shared pointer passed as user data is
// freed by the callback.
std::string JsIn(WebKitWebView* view, const std::string& script) {
  struct Out {
    bool done = false;
    std::string text;
  };
  auto out = std::make_shared<Out>();
  // Length -1 means the script is NUL-terminated; no world name, source URI or cancellable is
  // given.
  webkit_web_view_evaluate_javascript(
      view, script.c_str(), -1, nullptr, nullptr, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<std::shared_ptr<Out>> holder(static_cast<std::shared_ptr<Out>*>(data));
        Out& o = **holder;
        GError* error = nullptr;
        JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
        if (error) {
          // Failures come back as text prefixed "error: ", so a caller always gets a string.
          o.text = std::string("error: ") + error->message;
          g_error_free(error);
        } else {
          char* text = jsc_value_to_string(value);
          o.text = text ? text : "";
          g_free(text);
          g_object_unref(value);
        }
        o.done = true;
      },
      new std::shared_ptr<Out>(out));
  // Waits up to 20 seconds, the same as WaitFor's default.
  if (!PageHost::WaitFor([&] { return out->done; }, 20000))
    throw std::runtime_error("script did not come back: " + script);
  return out->text;
}

int WindowsTitled(const std::string& title) {
  int n = 0;
  // The list does not hold references to the windows, so only the list itself is freed.
  GList* all = gtk_window_list_toplevels();
  for (GList* l = all; l; l = l->next) {
    const char* t = gtk_window_get_title(GTK_WINDOW(l->data));
    // Windows without a title are skipped.
    n += t && title == t;
  }
  g_list_free(all);
  return n;
}

// A press and then a release at the same point, each dispatched synchronously through
// gtk_main_do_event before the next is built.
void Click(WebKitWebView* view, double x, double y, guint button, guint state) {
  for (GdkEventType type : {GDK_BUTTON_PRESS, GDK_BUTTON_RELEASE}) {
    GdkEvent* e = gdk_event_new(type);
    // The window is referenced because gdk_event_free releases the event's window.
    e->button.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(GTK_WIDGET(view))));
    e->button.send_event = TRUE;
    e->button.time = GDK_CURRENT_TIME;
    e->button.x = x;
    e->button.y = y;
    e->button.button = button;
    // The release also reports the button as held: for button 3, GDK_BUTTON1_MASK << 2 gives
    // GDK_BUTTON3_MASK.
    e->button.state = state | (type == GDK_BUTTON_RELEASE ? (GDK_BUTTON1_MASK << (button - 1)) : 0);
    gdk_event_set_device(e, gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default())));
    gtk_main_do_event(e);
    gdk_event_free(e);
  }
}

}  // namespace kst::test

namespace kst::test {

// Depth-first over the container's children; the search stops at the first view found.
WebKitWebView* WebViewIn(GtkWidget* widget) {
  if (WEBKIT_IS_WEB_VIEW(widget)) return WEBKIT_WEB_VIEW(widget);
  if (!GTK_IS_CONTAINER(widget)) return nullptr;
  WebKitWebView* found = nullptr;
  GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
  for (GList* l = children; l && !found; l = l->next) found = WebViewIn(GTK_WIDGET(l->data));
  g_list_free(children);
  return found;
}

std::vector<GtkWidget*> PageHost::OtherWindows() const {
  std::vector<GtkWidget*> out;
  GList* all = gtk_window_list_toplevels();
  for (GList* l = all; l; l = l->next) {
    auto* w = GTK_WIDGET(l->data);
    // Skips this host's own window, hidden windows and windows with no engine view.
    if (w != window && gtk_widget_get_visible(w) && WebViewIn(w)) out.push_back(w);
  }
  g_list_free(all);
  return out;
}

void PressKey(GtkWidget* window, guint keyval, guint state) {
  GdkKeymapKey* keys = nullptr;
  gint count = 0;
  // The hardware keycode comes from the keymap's first entry for `keyval`; with no entries it
  // stays 0.
  gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(gdk_display_get_default()), keyval, &keys, &count);
  for (GdkEventType type : {GDK_KEY_PRESS, GDK_KEY_RELEASE}) {
    GdkEvent* e = gdk_event_new(type);
    e->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(window)));
    e->key.send_event = TRUE;
    e->key.time = GDK_CURRENT_TIME;
    e->key.keyval = keyval;
    e->key.state = state;
    if (count > 0) e->key.hardware_keycode = static_cast<guint16>(keys[0].keycode);
    gdk_event_set_device(e, gdk_seat_get_keyboard(gdk_display_get_default_seat(gdk_display_get_default())));
    gtk_main_do_event(e);
    gdk_event_free(e);
  }
  g_free(keys);
}

}  // namespace kst::test
