// Requests of the pages for a new window: open the address in a tab, refuse an advertising popup
// with the red banner, or leave it to a window of its own.
#pragma once

#include <string>

#include "shell/BrowserState.h"
#include "contracts/EventLoop.h"
#include "contracts/WebView.h"
#include "contracts/Widgets.h"
#include "tabs/TabSet.h"

namespace kst {

inline constexpr int kBannerMilliseconds = 2000;

class NewWindowHandler {
 public:
  NewWindowHandler(TabSet& tabs, WebViewSet& views, BrowserState& state, TextBox& banner, Timer& bannerTimer,
                   EventLoop& loop);

  void OnNewWindowRequest(int index, bool& cancel);
  // Timer1's tick: the banner goes away.
  void OnBannerTimer();

 private:
  void Block(int index, bool& cancel, bool popupLimitReached = false);
  void OpenInTab(int index, const std::string& href, bool silent);

  TabSet& tabs_;
  WebViewSet& views_;
  BrowserState& state_;
  TextBox& banner_;
  Timer& bannerTimer_;
  EventLoop& loop_;
};

}  // namespace kst
