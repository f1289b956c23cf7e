// Requests of the pages for a new window: open the address in a tab, refuse an advertising popup
// with the red banner, or leave it to a window of its own.
#pragma once

#include <string>

#include "core/Observers.h"
#include "shell/BrowserState.h"
#include "contracts/Dialogs.h"
#include "contracts/EventLoop.h"
#include "contracts/WebView.h"
#include "contracts/Widgets.h"
#include "tabs/TabSet.h"

namespace kst {

inline constexpr int kBannerMilliseconds = 2000;

class NewWindowHandler {
 public:
  NewWindowHandler(TabSet& tabs, WebViewSet& views, BrowserState& state, TextBox& banner, Timer& bannerTimer,
                   EventLoop& loop, MessageBox* messages = nullptr);

  void OnNewWindowRequest(int index, bool& cancel);
  // Timer1's tick: the banner goes away.
  void OnBannerTimer();

  // Told of each request refused with the banner: the requesting view and the address it asked
  // for ("" when the request named none).
  Observers<int, const std::string&> popupBlocked;

 private:
  void Block(int index, bool& cancel, const std::string& address = "", bool popupLimitReached = false);
  void OpenInTab(int index, const std::string& href, bool silent);
  // A middle click or Ctrl+click on a link: a new tab behind the selected one; at ten tabs the
  // message of the tab commands, and the page stays where it is.
  void OpenBehind(int index, const std::string& href);

  TabSet& tabs_;
  WebViewSet& views_;
  BrowserState& state_;
  TextBox& banner_;
  Timer& bannerTimer_;
  EventLoop& loop_;
  MessageBox* messages_;
};

}  // namespace kst
