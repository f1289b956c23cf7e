// Opens the developer tool windows from the main window's menu commands.
#pragma once

#include <functional>

#include "platform/ToolWindowLauncher.h"
#include "platform/gtk/GtkToolWindows.h"
#include "platform/gtk/ToolWindowCommon.h"

namespace kst {

class GtkToolWindowLauncher final : public ToolWindowLauncher {
 public:
  // `services` is asked for what the windows are built over each time one is made.
  // `others` opens the tool windows this launcher does not make itself.
  GtkToolWindowLauncher(GtkToolWindows& tools, ToolWindowLauncher* others, std::function<ToolWindowServices()> services)
      : tools_(tools), others_(others), services_(std::move(services)) {}
  void Show(ToolWindow window) override;

 private:
  GtkToolWindows& tools_;
  ToolWindowLauncher* others_;
  std::function<ToolWindowServices()> services_;
};

}  // namespace kst
