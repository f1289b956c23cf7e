// The developer tool windows: each is known by what it is; the exit command and the main window's
// title-bar close close the open ones. What opens each, its classic name and the closing order are
// rows of app/ToolTable.h.
#pragma once

#include <cstddef>

namespace kst {

enum class ToolWindow {
  ObjectTree,
  SourceViewer,
  AttributeEditor,
  EventsViewer,
  OriginalSource,
  Count  // not a window: how many there are
};
inline constexpr std::size_t kToolWindowCount = static_cast<std::size_t>(ToolWindow::Count);

class ToolWindows {
 public:
  virtual ~ToolWindows() = default;
  virtual bool IsOpen(ToolWindow window) const = 0;
  virtual void Close(ToolWindow window) = 0;
};

}  // namespace kst
