// Zoom of the selected tab's page, text and images together, in fixed steps; each site (host)
// keeps its level for the program's run, and a page of that site opens at it. The level shows
// beside the progress box while it is not 100 %.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "shell/BrowserState.h"
#include "shell/CommandRegistry.h"
#include "shell/TabModel.h"
#include "contracts/WebView.h"
#include "contracts/Widgets.h"

namespace kst {

class PageZoom final : TabModel::Observer {
 public:
  static constexpr int kSteps[] = {30, 50, 67, 80, 90, 100, 110, 120, 133, 150, 170, 200, 240, 300};

  // `indicator` shows "133 %" while the selected tab's level is not 100 %.
  PageZoom(WebViewSet& views, BrowserState& state, TextBox& indicator);

  void RegisterCommands(CommandRegistry& registry);

  void ZoomIn() { Change(+1); }
  void ZoomOut() { Change(-1); }
  void Reset() { Change(0); }

  // A page committed in view `index`: it takes its site's level.
  void OnNavigateComplete(int index, const std::string& url);
  // Another tab became the selected one: the indicator follows it.
  void ActiveViewChanged(int index) override;

  // The step after (`direction` +1) or before (-1) a level, kept at the ends; 0: back to 100.
  static int NextStep(int percent, int direction);
  // The site whose level a page keeps: the host of its address, without case ("" for none).
  static std::string SiteOf(const std::string& url);
  // The level remembered for a site (100 when none).
  int LevelFor(const std::string& site) const;

 private:
  void Change(int direction);
  void ShowLevel(int percent);

  WebViewSet& views_;
  BrowserState& state_;
  TextBox& indicator_;
  std::map<std::string, int> levels_;
  Subscription tabsSubscription_;
  std::vector<Subscription> registrations_;
};

}  // namespace kst
