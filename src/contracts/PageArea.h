// What the main window's keys and full screen ask of the area that shows the pages, whatever
// engine draws them.
#pragma once

#include <functional>

namespace kst {

class PageArea {
 public:
  virtual ~PageArea() = default;
  // Ctrl+wheel over a page: +1 toward the reader, -1 away. The wheel scrolls no page meanwhile.
  virtual void SetZoomWheel(std::function<void(int direction)> zoom) = 0;
  // Full screen: every view fills the whole page area while set, over the rows above the pages.
  virtual void SetFillArea(bool fill) = 0;
  // Told when a tab's page goes into full screen (true) and leaves it (false); the engine makes
  // the window itself full screen.
  virtual void SetPageFullScreen(std::function<void(bool entered)> changed) = 0;
  // The keyboard focus of the window that holds the area is inside a page (or the inspector beside it).
  virtual bool FocusInPage() const = 0;
};

}  // namespace kst
