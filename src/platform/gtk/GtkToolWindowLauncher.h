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
  GtkToolWindowLauncher(GtkToolWindows& tools, std::function<ToolWindowServices()> services)
      : tools_(tools), services_(std::move(services)) {}
  void Show(ToolWindow window) override;

 private:
  GtkToolWindows& tools_;
  std::function<ToolWindowServices()> services_;
};

}  // namespace kst
