// Opens the developer tool windows on GTK through the main window's single-instance set.
#pragma once

#include <gtkmm.h>

#include "app/BrowserState.h"
#include "platform/EventLoop.h"
#include "platform/ToolWindowLauncher.h"
#include "platform/WebView.h"
#include "platform/gtk/GtkToolWindows.h"

namespace kst {

class ToolWindowOpenerGtk final : public ToolWindowLauncher {
 public:
  ToolWindowOpenerGtk(Gtk::Window& owner, GtkToolWindows& tools, const BrowserState& state, EventLoop& loop)
      : owner_(owner), tools_(tools), state_(state), loop_(loop) {}
  // The views are made after the opener; set before the first Open.
  void SetViews(WebViewSet* views) { views_ = views; }

  void Show(ToolWindow window) override;

 private:
  Gtk::Window& owner_;
  GtkToolWindows& tools_;
  const BrowserState& state_;
  EventLoop& loop_;
  WebViewSet* views_ = nullptr;
};

}  // namespace kst
