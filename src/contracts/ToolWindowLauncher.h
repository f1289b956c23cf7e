// Opens a developer tool window for a menu command: a new one, or the open one brought forward.
#pragma once

#include "contracts/ToolWindows.h"

namespace kst {

class ToolWindowLauncher {
 public:
  virtual ~ToolWindowLauncher() = default;
  virtual void Show(ToolWindow window) = 0;
};

}  // namespace kst
