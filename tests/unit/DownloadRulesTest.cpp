#include "contracts/DownloadRules.h"

#include <gtest/gtest.h>

namespace kst {
namespace {

TEST(DownloadRules, OnlyThePersonOrTheirAnswerForTheSiteLetsADownloadThrough) {
  struct Row {
    DownloadAttempt attempt;
    DownloadVerdict verdict;
    const char* why;
  };
  const Row rows[] = {
      {{.byPerson = true}, DownloadVerdict::Save, "typed address or clicked link"},
      {{.byPerson = true, .answer = SiteAnswer::Blocked}, DownloadVerdict::Save, "a click outweighs the block"},
      {{.byPerson = true, .subframeResponse = true}, DownloadVerdict::Save, "a click on a link inside a frame"},
      {{}, DownloadVerdict::Ask, "the page on its own, nothing said yet"},
      {{.answer = SiteAnswer::Allowed}, DownloadVerdict::Save, "Permitir"},
      {{.answer = SiteAnswer::Blocked}, DownloadVerdict::Refuse, "Bloquear"},
      {{.subframeResponse = true}, DownloadVerdict::Refuse, "a hidden frame"},
      {{.subframeResponse = true, .answer = SiteAnswer::Allowed},
       DownloadVerdict::Refuse,
       "a frame's response needs a click even where the site is allowed"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    EXPECT_EQ(DecideDownload(r.attempt), r.verdict);
  }
}

TEST(DownloadRules, TheProgramsLoadAndItsRedirectsAreThePersonsAndAPagesOwnNavigationIsNot) {
  PersonNavigations n;
  n.ProgramLoad({"http://a/f.bin", "http://a/F.bin"});
  // A page's navigation that slips in first does not take the program's standing.
  n.Navigation("http://a/otro.exe", false, false);
  EXPECT_FALSE(n.ByPerson("http://a/otro.exe"));
  n.Navigation("http://a/F.bin", false, false);
  EXPECT_TRUE(n.ByPerson("http://a/F.bin"));
  // The main frame's redirect keeps it; a redirect the engine asks about alone does not.
  n.Navigation("http://cdn/f.bin", false, true);
  EXPECT_FALSE(n.ByPerson("http://cdn/f.bin"));
  n.MainRedirected("http://cdn/f.bin");
  EXPECT_TRUE(n.ByPerson("http://cdn/f.bin"));
  // Once the load has ended, a later redirect is the page's own.
  n.MainSettled();
  n.MainRedirected("http://cdn/g.bin");
  EXPECT_FALSE(n.ByPerson("http://cdn/g.bin"));
  // The program's load is taken once: the same address again from a page is the page's.
  n.Navigation("http://a/F.bin", false, false);
  EXPECT_FALSE(n.ByPerson("http://a/F.bin"));
}

TEST(DownloadRules, TheLatestNavigationToAnAddressDecides) {
  PersonNavigations n;
  n.Navigation("http://a/x.bin", true, false);  // the person's click
  EXPECT_TRUE(n.ByPerson("http://a/x.bin"));
  n.Navigation("http://a/x.bin", false, false);  // later, a hidden frame asks for the same address
  EXPECT_FALSE(n.ByPerson("http://a/x.bin"));
  n.Navigation("http://a/y.bin", true, true);  // a click's redirect keeps the click
  EXPECT_TRUE(n.ByPerson("http://a/y.bin"));
  EXPECT_FALSE(n.ByPerson("http://a/nunca.bin"));
}

TEST(DownloadRules, AnExpectedDownloadIsTakenOnce) {
  PersonNavigations n;
  n.Expect("http://a/x.bin");
  EXPECT_FALSE(n.TakeExpected("http://a/y.bin"));
  EXPECT_TRUE(n.TakeExpected("http://a/x.bin"));
  EXPECT_FALSE(n.TakeExpected("http://a/x.bin"));
}

TEST(DownloadRules, AnswersAreKeptByHost) {
  SiteAnswers answers;
  EXPECT_EQ(answers.For("a.example"), SiteAnswer::None);
  answers.Set("a.example", SiteAnswer::Allowed);
  answers.Set("b.example", SiteAnswer::Blocked);
  EXPECT_EQ(answers.For("a.example"), SiteAnswer::Allowed);
  EXPECT_EQ(answers.For("b.example"), SiteAnswer::Blocked);
  EXPECT_EQ(answers.For("c.example"), SiteAnswer::None);
}

}  // namespace
}  // namespace kst
