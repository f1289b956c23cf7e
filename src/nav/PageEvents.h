// The handlers of the ten web views' events: load time, status text and its log, progress, tab and
// window captions, and the address bar following the pages.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "shell/BrowserState.h"
#include "core/Clock.h"
#include "core/Observers.h"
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

  // The features that handle new-window requests and main-frame commits listen here; each
  // registration ends with the subscription its owner holds.
  [[nodiscard]] Subscription OnNewWindow(std::function<void(int index, bool& cancel)> callback) {
    return newWindow_.Add(std::move(callback));
  }
  [[nodiscard]] Subscription OnNavigateComplete(std::function<void(int index, const std::string& url)> callback) {
    return navigateComplete_.Add(std::move(callback));
  }
  // After the page's own handling of a finished document.
  [[nodiscard]] Subscription OnDocumentComplete(std::function<void(int index)> callback) {
    return documentComplete_.Add(std::move(callback));
  }

  const LocalTime& LoadStartTime() const { return loadStartTime_; }

 private:
  PageEventControls c_;
  TabSet& tabs_;
  WebViewSet& views_;
  BrowserState& state_;
  const Clock& clock_;
  ErrorLog& log_;
  LocalTime loadStartTime_{};
  Observers<int, bool&> newWindow_;
  Observers<int, const std::string&> navigateComplete_;
  Observers<int> documentComplete_;
};

}  // namespace kst
