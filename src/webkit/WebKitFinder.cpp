#include "webkit/WebKitFinder.h"

#include <webkit2/webkit2.h>

#include "webkit/WebKitViewSet.h"

namespace kst {

WebKitFinder::WebKitFinder(WebKitViewSet& views) : views_(views) {}

WebKitFinder::~WebKitFinder() {
  for (const Watched& w : watched_) {
    g_signal_handler_disconnect(w.controller.get(), w.found);
    g_signal_handler_disconnect(w.controller.get(), w.failed);
  }
}

WebKitFindController* WebKitFinder::Controller(int viewIndex) {
  if (viewIndex < 0 || viewIndex >= views_.Count()) return nullptr;
  WebKitWebView* view = views_.EngineView(viewIndex);
  if (!view) return nullptr;
  WebKitFindController* controller = webkit_web_view_get_find_controller(view);
  for (Watched& w : watched_)
    if (w.controller.get() == controller) {
      w.viewIndex = viewIndex;  // pages move between slots when tabs close
      return controller;
    }
  // The reference keeps the controller (and our handlers on it) valid until we let go, even when
  // its view is gone; the handlers are cut in the destructor.
  Watched w{gl::Object<WebKitFindController>(WEBKIT_FIND_CONTROLLER(g_object_ref(controller))), 0, 0, viewIndex};
  // The engine shows the first match; a "not found" is the count too.
  w.found = g_signal_connect(controller, "found-text", G_CALLBACK(+[](WebKitFindController* c, guint, gpointer self) {
                               static_cast<WebKitFinder*>(self)->Shown(c);
                             }),
                             this);
  w.failed = g_signal_connect(
      controller, "failed-to-find-text",
      G_CALLBACK(+[](WebKitFindController* c, gpointer self) { static_cast<WebKitFinder*>(self)->Report(c, 0); }),
      this);
  watched_.push_back(std::move(w));
  return controller;
}

void WebKitFinder::Report(WebKitFindController* controller, unsigned matches) {
  if (controller == current_) TellResult(currentView_, matches);
}

void WebKitFinder::Shown(WebKitFindController* controller) {
  if (controller == current_) firstMatch_.Notify();
}

void WebKitFinder::Find(int viewIndex, const std::string& text, bool matchCase) {
  if (current_) webkit_find_controller_search_finish(current_);
  current_ = Controller(viewIndex);
  currentView_ = viewIndex;
  if (!current_) {
    // A slot that never loaded a page holds no text.
    TellResult(viewIndex, 0);
    return;
  }
  guint32 options = WEBKIT_FIND_OPTIONS_WRAP_AROUND;
  if (!matchCase) options |= WEBKIT_FIND_OPTIONS_CASE_INSENSITIVE;
  ++*generation_;
  webkit_find_controller_search(current_, text.c_str(), options, 1);
  Count(views_.EngineView(viewIndex), text, matchCase);
}

// The engine's own count highlights every match and takes it seconds on a large page (about 30 s
// for 1,000 matches among 100,000 elements); the page's text is counted by script in a world of
// our own instead, the text handed over as an argument, never written into the script.
void WebKitFinder::Count(WebKitWebView* view, const std::string& text, bool matchCase) {
  static constexpr const char* kScript = R"js(
    const body = document.body;
    let hay = body ? body.innerText : '';
    let needle = String(text);
    if (!matchCase) { hay = hay.toLocaleLowerCase(); needle = needle.toLocaleLowerCase(); }
    if (!needle) return 0;
    let n = 0;
    for (let at = hay.indexOf(needle); at >= 0 && n <= limit; at = hay.indexOf(needle, at + needle.length)) ++n;
    return n;
  )js";
  GVariantDict args;
  g_variant_dict_init(&args, nullptr);
  g_variant_dict_insert(&args, "text", "s", text.c_str());
  g_variant_dict_insert(&args, "matchCase", "i", matchCase ? 1 : 0);
  g_variant_dict_insert(&args, "limit", "i", static_cast<int>(kMaxFindMatches));
  struct Asked {
    std::weak_ptr<unsigned> generation;
    unsigned number;
    WebKitFinder* finder;
  };
  auto* asked = new Asked{generation_, *generation_, this};
  webkit_web_view_call_async_javascript_function(
      view, kScript, -1, g_variant_dict_end(&args), "kestrun-find", nullptr, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<Asked> a(static_cast<Asked*>(data));
        GError* raw = nullptr;
        gl::Object<JSCValue> value(
            webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &raw));
        gl::Error error(raw);
        // The finder is gone, or another search began: the answer is no longer wanted.
        auto generation = a->generation.lock();
        if (!generation || *generation != a->number || !value || !jsc_value_is_number(value.get())) return;
        const int n = jsc_value_to_int32(value.get());
        WebKitFinder& f = *a->finder;
        if (f.current_) f.TellResult(f.currentView_, n > 0 ? static_cast<unsigned>(n) : 0u);
      },
      asked);
}

void WebKitFinder::Next() {
  if (current_) webkit_find_controller_search_next(current_);
}

void WebKitFinder::Previous() {
  if (current_) webkit_find_controller_search_previous(current_);
}

void WebKitFinder::Finish() {
  ++*generation_;
  if (current_) webkit_find_controller_search_finish(current_);
  current_ = nullptr;
  currentView_ = -1;
}

}  // namespace kst
