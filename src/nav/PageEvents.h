// The handlers of the ten web views' events: load time, status text and its log, progress, tab and
// window captions, and the address bar following the pages.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "shell/BrowserState.h"
#include "core/Clock.h"
#include "files/ErrorLog.h"
#include "contracts/WebView.h"
#include "contracts/Widgets.h"
#include "tabs/TabSet.h"

namespace kst {

inline constexpr const char* kOriginProcessTerminated = " Origen (webBrowser_ProcesoTerminado): ";

struct PageEventControls {
  TextBox& loadTime;
  TextBox& statusBox;
  ProgressBar& progress;
  ComboBox& address;
};

// The scale of a progress maximum: 10 to the power (digits - 1) for two digits or more, else 0.
std::int64_t ProgressScale(std::int32_t maximum);

class PageEvents : public WebViewEvents {
 public:
  PageEvents(PageEventControls controls, TabSet& tabs, WebViewSet& views, BrowserState& state, const Clock& clock,
             ErrorLog& log);

  void BeforeNavigate2(int index, const std::string& url) override;
  void NewWindow2(int index, bool& cancel) override;
  void DocumentComplete(int index, const std::string& url) override;
  void TitleChange(int index, const std::string& title) override;
  void StatusTextChange(int index, const std::string& text) override;
  void ProgressChange(int index, std::int32_t progress, std::int32_t maximum) override;
  void NavigateComplete(int index, const std::string& url) override;
  // A tab's web process died (crash, memory limit): one line in the error log with its address.
  void ProcessTerminated(int index, const std::string& url) override;

  void StartAndStopProgress();
  void UpdateProgress(float Percentage);

  // Who handles new-window requests and main-frame commits (set by the features that own them).
  std::function<void(int, bool&)> onNewWindow;
  std::function<void(int, const std::string&)> onNavigateComplete;
  std::function<void(int)> onDocumentComplete;  // after the page's own handling

  const LocalTime& LoadStartTime() const { return loadStartTime_; }

 private:
  PageEventControls c_;
  TabSet& tabs_;
  WebViewSet& views_;
  BrowserState& state_;
  const Clock& clock_;
  ErrorLog& log_;
  LocalTime loadStartTime_{};
};

}  // namespace kst
