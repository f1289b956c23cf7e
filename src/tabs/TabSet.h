// The tab set: bringing a view into view or retiring it, the selection handler, the texts of the
// tab and window captions. The state itself is the tab model's (BrowserState::tabs).
#pragma once

#include <string>

#include "shell/BrowserState.h"
#include "contracts/WebView.h"
#include "contracts/Widgets.h"

namespace kst {

class ErrorLog;

inline constexpr const char* kLoadingCaption = "Cargando....";
inline constexpr const char* kOriginTabSelected = " Origen (BotonesWeb_Click): ";

// The caption of a tab for a page title: up to 30 characters whole, longer ones cut to 28 and "..".
std::string TabCaption(const std::string& title);
// "Kestrun Browser 3.1-" + subject; never shortened.
std::string WindowCaption(const std::string& subject);

class TabSet {
 public:
  TabSet(WebViewSet& views, TabStrip& strip, ComboBox& address, BrowserState& state, ErrorLog& log);

  // Guard flag: while 0, a selection on the strip only refreshes the address text.
  int tabSelectionEnabled = 0;

  TabModel& model() { return state_.tabs; }
  int Count() const { return state_.tabs.Count(); }
  WebView& View(int index) { return views_[index]; }
  const TabStrip& strip() const { return strip_; }

  // Brings view i to the front of the stacking order.
  Status ShowView(int index);
  // Sends view i to the back and ends its page.
  Status RetireView(int index);
  // Selects the tab at a position; the selection handler runs as for a click.
  Status SelectTab(int position);
  // Appends a tab without caption.
  Status AppendTab();
  Status SetTabCaption(int position, const std::string& caption);
  void SetWindowCaptionFor(const std::string& subject);
  // Copies the place and size of one view onto another (never onto view 0).
  Status CopyGeometry(int from, int to);

  // Brings view i to the front with the focus, makes it the active one and captions the window.
  Status ActivateView(int index);

  // A click on the tab at a position (the strip shows it selected already).
  void OnTabClicked(int position);
  // The selection handler: a click on a tab, or a selection made by the program.
  void OnTabSelected();

 private:
  WebViewSet& views_;
  TabStrip& strip_;
  ComboBox& address_;
  BrowserState& state_;
  ErrorLog& log_;
};

}  // namespace kst
