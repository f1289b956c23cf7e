/*
 * Runs the find bar's search on the WebKit find controller of each view. Controller finds a view's
 * controller, and the first time it meets one it takes a reference and connects the found and
 * failed signals, keeping both in watched_. Find ends any earlier search, makes the chosen
 * controller current and starts the search. Report passes on only the results of the current
 * controller, tagged with currentView_, so answers from a search that has been replaced or
 * finished are dropped. Finish ends the search and clears the current controller.
 */
#include "platform/webkit/WebKitFinder.h"

#include <webkit2/webkit2.h>

#include "platform/webkit/WebKitViewSet.h"

namespace kst {

WebKitFinder::WebKitFinder(WebKitViewSet& views) : views_(views) {}

// The handlers carry this object as their data, so they are disconnected here. The references in
// watched_ are let go afterwards, when the vector is destroyed.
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
  w.found = g_signal_connect(controller, "found-text", G_CALLBACK(+[](WebKitFindController* c, guint n, gpointer self) {
                               static_cast<WebKitFinder*>(self)->Report(c, n);
                             }),
                             this);
  w.failed = g_signal_connect(controller, "failed-to-find-text", G_CALLBACK(+[](WebKitFindController* c, gpointer self) {
                                static_cast<WebKitFinder*>(self)->Report(c, 0);
                              }),
                              this);
  watched_.push_back(std::move(w));
  return controller;
}

void WebKitFinder::Report(WebKitFindController* controller, unsigned matches) {
  // Results from a controller other than the current one, or any result after Finish, are ignored.
  if (controller != current_ || !onResult) return;
  onResult(currentView_, matches);
}

void WebKitFinder::Find(int viewIndex, const std::string& text, bool matchCase) {
  // An earlier search is ended before the next controller is chosen, even when the same controller
  // is chosen again.
  if (current_) webkit_find_controller_search_finish(current_);
  current_ = Controller(viewIndex);
  currentView_ = viewIndex;
  if (!current_) {
    // A slot that never loaded a page holds no text.
    if (onResult) onResult(viewIndex, 0);
    return;
  }
  guint32 options = WEBKIT_FIND_OPTIONS_WRAP_AROUND;
  if (!matchCase) options |= WEBKIT_FIND_OPTIONS_CASE_INSENSITIVE;
  // Matching wraps around the page and stops counting at kMaxFindMatches. Case is ignored unless
  // matchCase is set.
  webkit_find_controller_search(current_, text.c_str(), options, kMaxFindMatches);
}

void WebKitFinder::Next() {
  if (current_) webkit_find_controller_search_next(current_);
}

void WebKitFinder::Previous() {
  if (current_) webkit_find_controller_search_previous(current_);
}

void WebKitFinder::Finish() {
  if (current_) webkit_find_controller_search_finish(current_);
  current_ = nullptr;
  currentView_ = -1;
}

}  // namespace kst
