// Opens a developer tool window: creates it when it is not open (it loads afresh), otherwise
// brings it forward without reading anything again.
#pragma once

#include "platform/ToolWindows.h"

namespace kst {

class ToolWindowOpener {
 public:
  virtual ~ToolWindowOpener() = default;
  virtual void Open(ToolWindow window) = 0;
};

}  // namespace kst
