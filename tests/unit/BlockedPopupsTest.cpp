#include "tabs/BlockedPopups.h"

#include <gtest/gtest.h>

#include "doubles/TabDoubles.h"
#include "unit/TempDir.h"

namespace kst {
namespace {

using namespace kst::test;

struct FakeBlockedPopupsView : BlockedPopupsView {
  void SetEvents(BlockedPopupsViewEvents* e) override { events = e; }
  void Present() override { ++presented; }
  void SetAddresses(const std::vector<std::string>& a) override { shown = a; }
  BlockedPopupsViewEvents* events = nullptr;
  int presented = 0;
  std::vector<std::string> shown;
};

// The tab set, the popup handler under the blocking policy and the tab commands, with the list of
// refused windows wired to them as the browser wires it.
struct World : TempDir, TabWorld {
  FakeBlockedPopupsView window;
  CommandRegistry registry;
  BlockedPopups blocked{views, state, window};
  std::vector<Subscription> wiring;

  World() : TabWorld(path()) {
    views[0].url = views[0].title = "http://p0/";
    for (int i = 1; i < kMaxTabs; ++i) views[i].url = views[i].title = "about:blank";
    blocked.RegisterCommands(registry);
    wiring.push_back(popups.popupBlocked.Add([this](int i, const std::string& a) { blocked.OnBlocked(i, a); }));
    wiring.push_back(commands.pagesExchanged.Add([this](int a, int b) { blocked.OnPagesExchanged(a, b); }));
  }
  void OpenUpTo(int n) {
    while (strip.Count() < n) {
      commands.OpenBlankPage();
      views[strip.Count() - 1].url = "http://p" + std::to_string(strip.Count() - 1) + "/";
    }
  }
  // A script of view i's page opens a window on its own: no event, the page body active.
  bool AsksFor(int i, const std::string& address) {
    NewWindowFacts facts;
    facts.address = address;
    views[i].newWindowRequest = facts;
    bool cancel = false;
    popups.OnNewWindowRequest(i, cancel);
    return cancel;
  }
  bool ItemEnabled() const { return registry.Has(CommandId::ShowBlockedPopups); }
};

std::string Numbered(const std::string& stem, int n) { return stem + std::to_string(n); }

TEST(BlockedPopups, EachPageKeepsTheLastTwentyWindowsItWasRefusedTheLatestFirst) {
  World w;
  w.OpenUpTo(2);
  for (int n = 1; n <= 25; ++n) ASSERT_TRUE(w.AsksFor(0, Numbered("http://a/", n)));
  ASSERT_TRUE(w.AsksFor(1, "http://b/1"));
  ASSERT_TRUE(w.AsksFor(1, ""));  // a request that named no address leaves no row
  const auto kept = w.blocked.Addresses(0);
  ASSERT_EQ(kept.size(), kBlockedPopupsKept);
  EXPECT_EQ(kept.front(), "http://a/25");
  EXPECT_EQ(kept.back(), "http://a/6");
  EXPECT_EQ(w.blocked.Addresses(1), std::vector<std::string>{"http://b/1"});

  // A window let through is not refused and is not listed.
  w.state.popupPolicy = 1;
  EXPECT_FALSE(w.AsksFor(1, "http://b/2"));
  EXPECT_EQ(w.blocked.Addresses(1).size(), 1u);
}

TEST(BlockedPopups, LeavingAPageForgetsItsListAndAClosedTabsNeighboursTakeTheirListsAlong) {
  World w;
  w.OpenUpTo(4);
  ASSERT_TRUE(w.AsksFor(1, "http://one/"));
  ASSERT_TRUE(w.AsksFor(2, "http://two/"));
  ASSERT_TRUE(w.AsksFor(3, "http://three/"));

  // Closing the second tab moves the third and fourth pages one view to the left.
  ASSERT_TRUE(w.strip.Click(2).ok());
  w.commands.CloseSelectedTab();
  ASSERT_EQ(w.strip.Count(), 3);
  EXPECT_EQ(w.blocked.Addresses(1), std::vector<std::string>{"http://two/"});
  EXPECT_EQ(w.blocked.Addresses(2), std::vector<std::string>{"http://three/"});

  w.blocked.OnPageLeft(2);
  EXPECT_TRUE(w.blocked.Addresses(2).empty());
  EXPECT_EQ(w.blocked.Addresses(1), std::vector<std::string>{"http://two/"});
}

TEST(BlockedPopups, TheItemCanBeChosenWhileTheSelectedTabsPageHasBeenRefusedAWindow) {
  World w;
  w.OpenUpTo(2);
  ASSERT_TRUE(w.strip.Click(1).ok());
  EXPECT_FALSE(w.ItemEnabled());
  ASSERT_TRUE(w.AsksFor(1, "http://b/"));  // another tab's page
  EXPECT_FALSE(w.ItemEnabled());
  ASSERT_TRUE(w.AsksFor(0, "http://a/"));
  EXPECT_TRUE(w.ItemEnabled());
  ASSERT_TRUE(w.registry.Run(CommandId::ShowBlockedPopups));
  EXPECT_EQ(w.window.presented, 1);
  EXPECT_EQ(w.window.shown, std::vector<std::string>{"http://a/"});

  // The window, once shown, follows the selected tab's page.
  ASSERT_TRUE(w.strip.Click(2).ok());
  EXPECT_TRUE(w.ItemEnabled());
  EXPECT_EQ(w.window.shown, std::vector<std::string>{"http://b/"});
  w.blocked.OnPageLeft(1);
  EXPECT_FALSE(w.ItemEnabled());
  EXPECT_TRUE(w.window.shown.empty());
  ASSERT_TRUE(w.strip.Click(1).ok());
  EXPECT_TRUE(w.ItemEnabled());
  EXPECT_EQ(w.window.shown, std::vector<std::string>{"http://a/"});
}

TEST(BlockedPopups, AChosenAddressOpensInAWindowOfItsOwnBesideThePageAsAnAllowedPopupDoes) {
  for (int tabs : {1, kMaxTabs}) {
    SCOPED_TRACE(std::to_string(tabs) + " tabs");
    World w;
    w.OpenUpTo(tabs);
    ASSERT_TRUE(w.strip.Click(1).ok());
    ASSERT_TRUE(w.AsksFor(0, "http://first/"));
    ASSERT_TRUE(w.AsksFor(0, "http://second/"));
    w.popups.OnBannerTimer();
    ASSERT_TRUE(w.registry.Run(CommandId::ShowBlockedPopups));
    ASSERT_NE(w.window.events, nullptr);
    w.window.events->OnOpenBlocked(1);
    w.window.events->OnOpenBlocked(2);  // past the list: nothing
    EXPECT_EQ(w.views[0].windowsOpened, std::vector<std::string>{"http://first/"});
    // Outside the tab set: no tab, no limit's message, no banner; the page stays.
    EXPECT_EQ(w.strip.Count(), tabs);
    EXPECT_TRUE(w.messages.shown.empty());
    EXPECT_FALSE(w.banner.visible);
    EXPECT_EQ(w.views[0].url, "http://p0/");
    EXPECT_EQ(w.blocked.Addresses(0).size(), 2u);
  }
}

}  // namespace
}  // namespace kst
