// The find bar's search on WebKit's find controller of each view.
#pragma once

#include <string>
#include <vector>

#include "platform/FindBar.h"
#include "platform/webkit/GlibPtr.h"

// Declares the WebKit find controller type without including WebKit. WebKitFinder keeps one
// Watched entry, holding a reference and two signal handlers, for each controller it has met, and
// tracks which one is searching now.
typedef struct _WebKitFindController WebKitFindController;

namespace kst {

class WebKitViewSet;

class WebKitFinder final : public PageFinder {
 public:
  explicit WebKitFinder(WebKitViewSet& views);
  ~WebKitFinder() override;
  WebKitFinder(const WebKitFinder&) = delete;
  WebKitFinder& operator=(const WebKitFinder&) = delete;

  void Find(int viewIndex, const std::string& text, bool matchCase) override;
  void Next() override;
  void Previous() override;
  void Finish() override;

 private:
  struct Watched {
    gl::Object<WebKitFindController> controller;
    // Handler ids returned by g_signal_connect; the destructor disconnects them.
    unsigned long found = 0, failed = 0;
    // The slot the controller was last looked up for, updated on each lookup.
    int viewIndex;
  };
  WebKitFindController* Controller(int viewIndex);
  void Report(WebKitFindController* controller, unsigned matches);

  WebKitViewSet& views_;
  std::vector<Watched> watched_;
  WebKitFindController* current_ = nullptr;
  // -1 while no search is running.
  int currentView_ = -1;
};

}  // namespace kst
