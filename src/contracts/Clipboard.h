// The desktop's clipboard, plain text only. Reading waits for the owner of the clipboard: a nested
// event loop (see EventLoop.h).
#pragma once

#include <string>

namespace kst {

class Clipboard {
 public:
  virtual ~Clipboard() = default;
  // The plain text on the clipboard, empty when it holds none.
  virtual std::string Text() = 0;
  virtual void SetText(const std::string& text) = 0;
};

}  // namespace kst
