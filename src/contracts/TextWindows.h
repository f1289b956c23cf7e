// Read-only windows of the program's own for a text the desktop has no program to show.
#pragma once

#include <string>

namespace kst {

enum class TextKind { Plain, Markup };

class TextWindows {
 public:
  virtual ~TextWindows() = default;
  // Opens a window captioned `caption` that shows `text` (coloured as HTML for Markup).
  virtual void ShowText(const std::string& caption, const std::string& text, TextKind kind) = 0;
};

}  // namespace kst
