// A page's main resource read for the original-source window: from the engine's HTTP cache when it
// still holds the response the page was made from (through the web process's extension and a
// socket read on a worker), else from the engine's own copy; a large one is decoded on a worker.
#pragma once

#include "contracts/PageSources.h"

namespace kst {

class WebKitViewSet;

class WebKitPageSources final : public PageSources {
 public:
  explicit WebKitPageSources(WebKitViewSet& views) : views_(views) {}
  std::string Address(int index) const override;
  std::unique_ptr<SourceFetch> Fetch(int index, std::function<void()> decoding,
                                     std::function<void(FetchedSource)> done) override;

 private:
  WebKitViewSet& views_;
};

}  // namespace kst
