// Receives the web views' events and hands them to whoever handles them now.
#pragma once

#include <cstdint>
#include <string>

#include "contracts/WebView.h"
#include "core/Observers.h"

namespace kst {

class EventRouter final : public WebViewEvents {
 public:
  // Told of each document completion before the handler (the start-up report listens).
  [[nodiscard]] Subscription OnDocumentComplete(std::function<void(int, const std::string&)> callback) {
    return documentComplete_.Add(std::move(callback));
  }
  void BeforeNavigate2(int i, const std::string& url) override {
    if (target) target->BeforeNavigate2(i, url);
  }
  void NewWindow2(int i, bool& cancel) override {
    if (target) target->NewWindow2(i, cancel);
  }
  void DocumentComplete(int i, const std::string& url) override {
    documentComplete_.Notify(i, url);
    if (target) target->DocumentComplete(i, url);
  }
  void TitleChange(int i, const std::string& t) override {
    if (target) target->TitleChange(i, t);
  }
  void StatusTextChange(int i, const std::string& t) override {
    if (target) target->StatusTextChange(i, t);
  }
  void ProgressChange(int i, std::int32_t p, std::int32_t m) override {
    if (target) target->ProgressChange(i, p, m);
  }
  void NavigateComplete(int i, const std::string& url) override {
    if (target) target->NavigateComplete(i, url);
  }
  void ProcessTerminated(int i, const std::string& url) override {
    if (target) target->ProcessTerminated(i, url);
  }
  WebViewEvents* target = nullptr;

 private:
  Observers<int, const std::string&> documentComplete_;
};

}  // namespace kst
