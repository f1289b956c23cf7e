// The commands only keys reach (BrowserKeys.h) that work on the address bar or the selected page:
// the address bar with its text selected, a reload that skips the cache, the engine's inspector.
#pragma once

#include <vector>

#include "shell/BrowserState.h"
#include "shell/CommandRegistry.h"
#include "contracts/WebView.h"
#include "contracts/Widgets.h"

namespace kst {

class PageKeys {
 public:
  PageKeys(ComboBox& address, WebViewSet& views, BrowserState& state);

  void RegisterCommands(CommandRegistry& registry);

  // The focus to the address bar, all its text selected, ready to be typed over.
  void FocusAddress();
  void RefreshBypassingCache();
  void ShowInspector();

 private:
  WebView& Active() { return views_[state_.tabs.ActiveIndex()]; }

  ComboBox& address_;
  WebViewSet& views_;
  BrowserState& state_;
  std::vector<Subscription> registrations_;
};

}  // namespace kst
