// Opens the developer tool windows from the main window's menu commands.
#pragma once

#include <functional>

#include "shell/BrowserState.h"
#include "contracts/EventLoop.h"
#include "contracts/ToolWindowLauncher.h"
#include "gtk/GtkToolWindows.h"
#include "gtk/ToolWindowCommon.h"

namespace kst {

class GtkToolWindowLauncher final : public ToolWindowLauncher {
 public:
  // `services` is asked for what the windows are built over each time one is made.
  GtkToolWindowLauncher(GtkToolWindows& tools, const BrowserState& state, EventLoop& loop,
                        std::function<ToolWindowServices()> services)
      : tools_(tools), state_(state), loop_(loop), services_(std::move(services)) {}
  void Show(ToolWindow window) override;

 private:
  GtkToolWindows& tools_;
  const BrowserState& state_;
  EventLoop& loop_;
  std::function<ToolWindowServices()> services_;
};

}  // namespace kst
