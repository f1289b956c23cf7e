/*
 * Tests FindInPage, which links a find bar and a finder to the active tab of BrowserState. Typing,
 * match case and next/previous start or step a search, and the finder's answers become the bar's
 * result text. Answers for a tab no longer searched are ignored. The fakes record calls as strings
 * such as "find 1 kestrun".
 */
#include "nav/FindInPage.h"

#include <gtest/gtest.h>

#include "doubles/CommandDoubles.h"

namespace kst {
namespace {

using namespace kst::test;

// Three tabs with tab 1 active, so the searches name tab 1.
struct Finding {
  FakeFindBar bar;
  FakeFinder finder;
  FakeViewSet views;
  BrowserState state;
  FindInPage find{bar, finder, views, state};
  Finding() {
    while (state.tabs.Count() < 3) (void)state.tabs.Append();
    (void)state.tabs.SetActive(1);
  }
};

TEST(FindInPage, SearchesAsThePersonTypesAndShowsTheCount) {
  Finding t;
  t.find.Open();
  EXPECT_TRUE(t.bar.visible);
  EXPECT_TRUE(t.finder.calls.empty()) << "an empty bar searches nothing";
  t.bar.text = "kestrun";
  t.find.OnTextChanged();
  EXPECT_EQ(t.finder.calls.back(), "find 1 kestrun");
  // Tab 1 answers with 3 matches.
  t.finder.Answer(1, 3);
  EXPECT_EQ(t.bar.result, "3 coincidencias");
  t.find.OnNext();
  t.find.OnPrevious();
  EXPECT_EQ(t.finder.calls, (std::vector<std::string>{"find 1 kestrun", "next", "previous"}));
  t.bar.matchCase = true;
  t.find.OnMatchCaseToggled();
  EXPECT_EQ(t.finder.calls.back(), "find 1 kestrun case");
  // Emptying the text finishes the search and clears the result.
  t.bar.text.clear();
  t.find.OnTextChanged();
  EXPECT_EQ(t.finder.calls.back(), "finish");
  EXPECT_EQ(t.bar.result, "");
}

TEST(FindInPage, ResultTexts) {
  EXPECT_EQ(FindInPage::ResultText(0), "No se encuentra");
  EXPECT_EQ(FindInPage::ResultText(1), "1 coincidencia");
  EXPECT_EQ(FindInPage::ResultText(kMaxFindMatches), "10000 coincidencias");
  // More matches than kMaxFindMatches are reported as a bound, not as a count.
  EXPECT_EQ(FindInPage::ResultText(kMaxFindMatches + 1), "Más de 10000 coincidencias");
}

TEST(FindInPage, AnotherTabIsSearchedAfreshAndLateAnswersOfTheOldOneAreDropped) {
  Finding t;
  t.bar.text = "x";
  t.find.Open();
  (void)t.state.tabs.SetActive(2);
  t.find.OnNext();
  EXPECT_EQ(t.finder.calls.back(), "find 2 x") << "next on a new tab starts a search there";
  // This late answer comes from tab 1, so the bar is left unchanged.
  t.finder.Answer(1, 9);
  EXPECT_EQ(t.bar.result, "");
  t.finder.Answer(2, 0);
  EXPECT_EQ(t.bar.result, "No se encuentra");
}

TEST(FindInPage, CloseEndsTheSearchAndGivesThePageTheKeyboard) {
  Journal journal;
  FakeFindBar bar;
  FakeFinder finder;
  FakeViewSet views(&journal);
  BrowserState state;
  FindInPage find{bar, finder, views, state};
  bar.text = "x";
  find.Open();
  find.OnClose();
  EXPECT_FALSE(bar.visible);
  EXPECT_EQ(finder.calls.back(), "finish");
  // With no tabs appended, the page given the keyboard is view0.
  EXPECT_EQ(journal.lines.back(), "view0 focus");
}

}  // namespace
}  // namespace kst
