// The find bar's search on WebKit's find controller of each view.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "contracts/FindBar.h"
#include "core/Observers.h"
#include "glib/GlibPtr.h"

typedef struct _WebKitFindController WebKitFindController;
typedef struct _WebKitWebView WebKitWebView;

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

  // Told when the first match is shown (before the count is known), for measurements.
  [[nodiscard]] Subscription OnFirstMatch(std::function<void()> callback) {
    return firstMatch_.Add(std::move(callback));
  }

 private:
  struct Watched {
    gl::Object<WebKitFindController> controller;
    unsigned long found = 0, failed = 0;
    int viewIndex;
  };
  WebKitFindController* Controller(int viewIndex);
  void Report(WebKitFindController* controller, unsigned matches);
  void Shown(WebKitFindController* controller);

  WebKitViewSet& views_;
  std::vector<Watched> watched_;
  void Count(WebKitWebView* view, const std::string& text, bool matchCase);

  WebKitFindController* current_ = nullptr;
  int currentView_ = -1;
  // Each search's number: a count that comes back after another search began is dropped.
  std::shared_ptr<unsigned> generation_ = std::make_shared<unsigned>(0);
  Observers<> firstMatch_;
};

}  // namespace kst
