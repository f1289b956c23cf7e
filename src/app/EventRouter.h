// Receives the web views' events and hands them to the handlers routed to it, for as long as each
// holds its subscription.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "contracts/WebView.h"
#include "core/Observers.h"

namespace kst {

class EventRouter final : public WebViewEvents {
 public:
  // Every event goes to the handler until the subscription ends; handlers routed together hear
  // each event in the order they were routed.
  [[nodiscard]] Subscription Route(WebViewEvents& handler) {
    return handlers_.Add([&handler](const Call& call) { call(handler); });
  }
  // Told of each document completion before the handlers (the start-up report listens).
  [[nodiscard]] Subscription OnDocumentComplete(std::function<void(int, const std::string&)> callback) {
    return documentComplete_.Add(std::move(callback));
  }

  void BeforeNavigate2(int i, const std::string& url) override {
    handlers_.Notify([&](WebViewEvents& h) { h.BeforeNavigate2(i, url); });
  }
  void NewWindow2(int i, bool& cancel) override {
    handlers_.Notify([&](WebViewEvents& h) { h.NewWindow2(i, cancel); });
  }
  void DocumentComplete(int i, const std::string& url) override {
    documentComplete_.Notify(i, url);
    handlers_.Notify([&](WebViewEvents& h) { h.DocumentComplete(i, url); });
  }
  void TitleChange(int i, const std::string& t) override {
    handlers_.Notify([&](WebViewEvents& h) { h.TitleChange(i, t); });
  }
  void StatusTextChange(int i, const std::string& t) override {
    handlers_.Notify([&](WebViewEvents& h) { h.StatusTextChange(i, t); });
  }
  void ProgressChange(int i, std::int32_t p, std::int32_t m) override {
    handlers_.Notify([&](WebViewEvents& h) { h.ProgressChange(i, p, m); });
  }
  void NavigateComplete(int i, const std::string& url) override {
    handlers_.Notify([&](WebViewEvents& h) { h.NavigateComplete(i, url); });
  }
  void ProcessTerminated(int i, const std::string& url) override {
    handlers_.Notify([&](WebViewEvents& h) { h.ProcessTerminated(i, url); });
  }

 private:
  using Call = std::function<void(WebViewEvents&)>;
  Observers<const Call&> handlers_;
  Observers<int, const std::string&> documentComplete_;
};

}  // namespace kst
