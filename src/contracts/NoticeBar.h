// A bar over the page with a text and "Cerrar".
#pragma once

#include <string>

namespace kst {

// What it says stays on screen until the person closes it, whatever the status box says meanwhile.
class NoticeBar {
 public:
  virtual ~NoticeBar() = default;
  virtual void Show(const std::string& text) = 0;
  virtual void Hide() = 0;
  virtual bool Shown() const = 0;
  virtual std::string Text() const = 0;
};

}  // namespace kst
