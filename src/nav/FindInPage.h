// The find bar's logic: searches the page of the selected tab as the person types, moves to the
// next or previous match, and tells how many matches the page holds.
#pragma once

#include <string>

#include "shell/BrowserState.h"
#include "contracts/FindBar.h"
#include "contracts/WebView.h"

namespace kst {

inline constexpr const char* kFindNoMatches = "No se encuentra";

class FindInPage final : public FindBarEvents {
 public:
  FindInPage(FindBarView& bar, PageFinder& finder, WebViewSet& views, BrowserState& state);
  FindInPage(const FindInPage&) = delete;
  FindInPage& operator=(const FindInPage&) = delete;

  // "&Buscar Texto" and Ctrl+F: shows the bar (searching its text again in the selected tab).
  void Open();

  // "1 coincidencia", "N coincidencias" or "No se encuentra".
  static std::string ResultText(unsigned matches);

  // FindBarEvents
  void OnTextChanged() override;
  void OnMatchCaseToggled() override;
  void OnNext() override;
  void OnPrevious() override;
  void OnClose() override;

 private:
  void Search();
  void OnResult(int viewIndex, unsigned matches);

  FindBarView& bar_;
  PageFinder& finder_;
  WebViewSet& views_;
  BrowserState& state_;
  // The view last searched and what was searched there; -1 when no search is under way.
  int searchedView_ = -1;
  std::string searchedText_;
  bool searchedCase_ = false;
  Subscription result_;
};

}  // namespace kst
