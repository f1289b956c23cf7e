/*
 * Drives the find bar against the selected tab's page through a PageFinder. Search records the
 * view, text and case it started with. Next and Previous restart the search when any of these
 * changed, and only step through matches otherwise. Results come back asynchronously through
 * OnResult and are shown only for the view last searched.
 */
#include "nav/FindInPage.h"

namespace kst {

FindInPage::FindInPage(FindBarView& bar, PageFinder& finder, WebViewSet& views, BrowserState& state)
    : bar_(bar), finder_(finder), views_(views), state_(state),
      result_(finder_.OnResult([this](int viewIndex, unsigned matches) { OnResult(viewIndex, matches); })) {}

std::string FindInPage::ResultText(unsigned matches) {
  if (matches == 0) return kFindNoMatches;
  if (matches == 1) return "1 coincidencia";
  // Counts above kMaxFindMatches are shown as "more than" that limit.
  if (matches > kMaxFindMatches) return "Más de " + std::to_string(kMaxFindMatches) + " coincidencias";
  return std::to_string(matches) + " coincidencias";
}

void FindInPage::Open() {
  bar_.Show();
  // Another tab may be selected since the bar was last used: its page is searched afresh.
  if (!bar_.Text().empty()) Search();
}

void FindInPage::Search() {
  const std::string text = bar_.Text();
  if (text.empty()) {
    // An empty text ends the search and forgets the view, so any late result is dropped.
    finder_.Finish();
    searchedView_ = -1;
    bar_.SetResult("");
    return;
  }
  searchedView_ = state_.tabs.ActiveIndex();
  searchedText_ = text;
  searchedCase_ = bar_.MatchCase();
  finder_.Find(searchedView_, text, searchedCase_);
}

void FindInPage::OnTextChanged() { Search(); }

void FindInPage::OnMatchCaseToggled() { Search(); }

void FindInPage::OnNext() {
  // A change of tab, text or case since the last search starts a new one instead of stepping.
  if (searchedView_ != state_.tabs.ActiveIndex() || searchedText_ != bar_.Text() || searchedCase_ != bar_.MatchCase())
    Search();
  else
    finder_.Next();
}

void FindInPage::OnPrevious() {
  if (searchedView_ != state_.tabs.ActiveIndex() || searchedText_ != bar_.Text() || searchedCase_ != bar_.MatchCase())
    Search();
  else
    finder_.Previous();
}

void FindInPage::OnClose() {
  finder_.Finish();
  searchedView_ = -1;
  bar_.Hide();
  const int active = state_.tabs.ActiveIndex();
  // The active index is checked against the views before focusing; SetFocus's status is ignored.
  if (active >= 0 && active < views_.Count()) (void)views_[active].SetFocus();
}

void FindInPage::OnResult(int viewIndex, unsigned matches) {
  // An answer for a search that was since replaced (another tab, another text) is not shown.
  if (viewIndex != searchedView_) return;
  bar_.SetResult(ResultText(matches));
}

}  // namespace kst
