// The tab model: the tab at position p always shows web view p - 1; which view is active; how a
// view is brought into view or retired; the texts of the tab and window captions.
#pragma once

#include <functional>
#include <string>

#include "app/BrowserState.h"
#include "platform/WebView.h"
#include "platform/Widgets.h"

namespace kst {

class ErrorLog;

inline constexpr const char* kLoadingCaption = "Cargando....";

// The caption of a tab for a page title: up to 30 characters whole, longer ones cut to 28 and "..".
std::string TabCaption(const std::string& title);
// "Kestrun Browser 3.1-" + subject; never shortened.
std::string WindowCaption(const std::string& subject);

class TabSet {
 public:
  using CaptionSink = std::function<void(const std::string&)>;

  TabSet(WebViewSet& views, TabStrip& strip, ComboBox& url, BrowserState& state, ErrorLog& log,
         CaptionSink setWindowCaption);

  // Guard flag: while 0, a selection on the strip only refreshes the address text.
  int tabSelectionEnabled = 0;

  int Count() const { return strip_.Count(); }
  WebView& View(int index) { return views_[index]; }

  // Brings view i to the front of the stacking order.
  Status ShowView(int index);
  // Sends view i to the back and makes it blank.
  Status RetireView(int index);
  // Selects the tab at a position; the selection handler runs as for a click.
  Status SelectTab(int position);
  // Appends a tab without caption.
  void AppendTab();
  Status SetTabCaption(int position, const std::string& caption);
  void SetWindowCaptionFor(const std::string& subject);
  // Copies the place and size of one view onto another (never onto view 0).
  Status CopyGeometry(int from, int to);

  // Brings view i to the front with the focus, makes it the active one and captions the window.
  void ActivateView(int index);

  // The strip's selection event (a click on a tab, or a selection made by the program).
  void OnTabSelected();

 private:
  WebViewSet& views_;
  TabStrip& strip_;
  ComboBox& address_;
  BrowserState& state_;
  ErrorLog& log_;
  CaptionSink setWindowCaption_;
};

}  // namespace kst
