// A page's main resource as the server sent it, read and decoded for the original-source window.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace kst {

struct FetchedSource {
  std::string text;           // decoded with the page's character set; valid UTF-8
  std::size_t sentBytes = 0;  // how many bytes the server sent
  bool fromCache = false;     // read from the engine's HTTP cache, not from its copy of the page
};

// One reading under way. Letting it go cancels it and waits for its worker: nothing it was given
// is called afterwards.
class SourceFetch {
 public:
  virtual ~SourceFetch() = default;
};

class PageSources {
 public:
  virtual ~PageSources() = default;
  // The address of the page in tab `index` ("" when it has loaded nothing).
  virtual std::string Address(int index) const = 0;
  // Reads the tab's main resource. `decoding` is told when a large one goes to a worker to be
  // decoded, `done` gets the text; both on the interface thread, after Fetch has returned.
  virtual std::unique_ptr<SourceFetch> Fetch(int index, std::function<void()> decoding,
                                             std::function<void(FetchedSource)> done) = 0;
};

}  // namespace kst
