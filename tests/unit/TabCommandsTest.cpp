/*
 * Exercises the tab commands, the new-window handler and tab switching against TabWorld, a tab
 * model wired to doubles for the strip, views, clipboard, event loop, message box and journal. The
 * Tabs fixture gives each opened tab its own address, title and page number, so a close or a new
 * tab can be traced by which pages remain where. Most cases check that the strip's 1-based
 * selection, the model's 0-based active index and the front view agree after a command. The loop's
 * duringEvents hook lets a case run other commands while a command waits on events.
 */
#include "tabs/TabCommands.h"

#include <gtest/gtest.h>

#include "tabs/TabSwitching.h"

#include "doubles/TabDoubles.h"
#include "nav/PageEvents.h"
#include "unit/TempDir.h"

namespace kst {
namespace {

using namespace kst::test;

// The browser's tab model wired to doubles; pages are numbered so that moves can be followed.
// The temporary folder comes first: the error log's file is in it.
struct Tabs : TempDir, TabWorld {
  FakeTextBox tiempo, eventos;
  FakeProgress progress;
  // Page numbers are handed out in order: the first view shows page 1, and the tab at index i
  // opened by OpenUpTo shows page i + 1.
  int nextPage = 1;

  Tabs() : TabWorld(path()) {
    banner.visible = false;  // hidden until a popup is refused
    // Only the first view gets an address, title and page here. Its caption is never set, which is
    // why the closing cases expect an empty first caption.
    views[0].url = "http://p0/";
    views[0].title = "P0";
    views[0].page = nextPage++;
    for (int i = 1; i < kMaxTabs; ++i) views[i].url = views[i].title = "about:blank";  // after the first activation
  }
  // Opens tabs until there are n, each with its own page.
  void OpenUpTo(int n) {
    while (strip.Count() < n) {
      commands.OpenBlankPage();
      // The new tab is the last on the strip; its view index is its 1-based position minus one, so
      // the caption call uses i + 1.
      int i = strip.Count() - 1;
      views[i].url = "http://p" + std::to_string(i) + "/";
      views[i].title = "P" + std::to_string(i);
      views[i].page = nextPage++;
      (void)tabs.SetTabCaption(i + 1, views[i].title);
    }
  }
  void Select(int position) { ASSERT_TRUE(strip.Click(position).ok()); }
};

TEST(TabCommands, EachCommandOpensATenthTabButNotAnEleventh) {
  struct Case {
    const char* name;
    // A pointer to member, so each case runs the same command on a fresh fixture.
    void (TabCommands::*cmd)();
  };
  for (const Case& c : std::vector<Case>{{"blank page", &TabCommands::OpenBlankPage},
                                         {"current page", &TabCommands::OpenCurrentPage},
                                         {"start page", &TabCommands::OpenStartPage},
                                         {"clipboard address", &TabCommands::OpenClipboardAddress},
                                         {"duplicate", &TabCommands::DuplicateTab}}) {
    SCOPED_TRACE(c.name);
    Tabs t;
    // Nine tabs, so the first call opens the tenth and the second is refused with a message while
    // the count stays at ten.
    t.OpenUpTo(9);
    (t.commands.*c.cmd)();
    EXPECT_EQ(t.strip.Count(), 10);
    EXPECT_EQ(t.state.tabs.ActiveIndex(), 9);
    EXPECT_EQ(t.strip.selected, 10);
    EXPECT_EQ(t.strip.captions[9], "Cargando....");
    EXPECT_EQ(t.views.FrontIndex(), 9);
    (t.commands.*c.cmd)();
    EXPECT_EQ(t.strip.Count(), 10);
    ASSERT_EQ(t.messages.shown.size(), 1u);
    EXPECT_EQ(t.messages.shown[0].text, "Lo máximo permitido son 10 ventanas.");
    EXPECT_EQ(t.messages.shown[0].icon, MessageBox::Icon::None);
  }
}

TEST(TabCommands, AddressesFocusAndGeometry) {
  struct Case {
    const char* name;
    void (TabCommands::*cmd)();
    std::string expectedAddress;
    bool focus;
  };
  for (const auto& c :
       std::vector<Case>{{"blank page", &TabCommands::OpenBlankPage, "about:blank", false},
                         {"current page", &TabCommands::OpenCurrentPage, "http://p1/", true},
                         {"duplicate", &TabCommands::DuplicateTab, "http://p1/", true},
                         {"start page", &TabCommands::OpenStartPage, "http://inicio/" + std::string(986, ' '), true},
                         {"clipboard address", &TabCommands::OpenClipboardAddress, " http://clip/ ", true}}) {
    SCOPED_TRACE(c.name);
    Tabs t;
    t.OpenUpTo(2);
    t.Select(2);
    t.state.SetStartPage("http://inicio/");
    t.clipboard.text = " http://clip/ ";
    // Geometry is set on view 0, not on the selected view 1, and the new view 2 must take its left
    // and width from it.
    t.views[0].left = 3000;
    t.views[0].width = 9000;
    t.journal.lines.clear();
    (t.commands.*c.cmd)();
    EXPECT_EQ(t.views[2].url, c.expectedAddress);
    auto focused = std::find(t.journal.lines.begin(), t.journal.lines.end(), "view2 focus") != t.journal.lines.end();
    // Every command but the blank page moves the focus to the new view.
    EXPECT_EQ(focused, c.focus);
    EXPECT_EQ(t.views[2].left, 3000);
    EXPECT_EQ(t.views[2].width, 9000);
    EXPECT_EQ(t.url.text, "about:blank");  // the selection ran before the navigation: the idle view's address
  }
}

TEST(TabCommands, WhatRunsWhileTheClipboardIsReadCannotMisplaceTheNewTab) {
  // Waiting for the clipboard lets other handlers run; each of these ran there once and left the
  // front view and the active tab apart when the clipboard was read after the tab was added.
  struct Case {
    const char* meanwhile;
    int tabsAfter;
  };
  // Expected counts from three tabs: a close removes one before the new tab is added (3), another
  // blank tab adds one (5), and a click adds none (4).
  for (const Case& c : std::vector<Case>{{"close", 3}, {"new tab", 5}, {"click", 4}}) {
    SCOPED_TRACE(c.meanwhile);
    Tabs t;
    t.OpenUpTo(3);
    t.Select(3);
    t.clipboard.text = "http://clip/";
    const std::string what = c.meanwhile;
    t.loop.duringEvents = [&t, what] {
      if (what == "close") t.commands.CloseSelectedTab();
      if (what == "new tab") t.commands.OpenBlankPage();
      if (what == "click") t.Select(1);
    };
    t.commands.OpenClipboardAddress();
    ASSERT_EQ(t.strip.Count(), c.tabsAfter);
    const int last = t.strip.Count() - 1;
    // Whatever ran meanwhile, the clipboard address lands in the last tab, and the strip, model
    // and front view all point at that tab.
    EXPECT_EQ(t.views[last].url, "http://clip/");
    EXPECT_EQ(t.state.tabs.ActiveIndex(), last);
    EXPECT_EQ(t.views.FrontIndex(), last);
    EXPECT_EQ(t.strip.selected, last + 1);
  }
}

TEST(TabCommands, AnAddressTypedIntoANewTabSurvivesItsBlankPageCompleting) {
  Tabs t;
  t.commands.OpenBlankPage();
  // The person types at once, before the new view's blank page has completed.
  t.url.text = "http://typed.example/";
  // Marks the typed text as belonging to the new tab, index 1, so the page events leave it in the
  // address box.
  t.state.addressTypedFor = t.state.tabs.ActiveIndex();
  PageEvents events{{.loadTime = t.tiempo, .statusBox = t.eventos, .progress = t.progress, .address = t.url},
                    t.tabs,
                    t.views,
                    t.state,
                    t.clock,
                    t.log};
  events.TitleChange(1, "about:blank");
  // The blank page's title change and completion in view 1 must not overwrite the typed address.
  events.DocumentComplete(1, "about:blank");
  EXPECT_EQ(t.url.text, "http://typed.example/");
  // A click on the tab shows the tab's own address again.
  t.Select(2);
  EXPECT_EQ(t.url.text, "about:blank");
}

TEST(TabCommands, NoStartPageOpensAnEmptyAddress) {
  Tabs t;
  t.commands.OpenStartPage();
  // With no start page set, the new tab's view gets an empty address.
  EXPECT_EQ(t.views[1].url, "");
}

TEST(TabCommands, Closing) {
  struct Case {
    int tabs, selected;
    std::vector<int> pagesAfter;  // the page each remaining tab shows
    std::vector<std::string> captionsAfter;
    int selectedAfter;
  };
  // Each case gives the tabs open, the one selected, the page left in each tab, the captions and
  // the selection afterwards. The first tab is never closed, so the first two cases stay
  // unchanged. Otherwise the selected tab's page goes, the pages to its right move left, and the
  // last remaining tab is selected: closing tab 2 of 4 leaves pages 1, 3 and 4 with tab 3
  // selected.
  const std::vector<Case> cases = {
      {1, 1, {1}, {""}, 1},
      {3, 1, {1, 2, 3}, {"", "P1", "P2"}, 1},
      {3, 3, {1, 2}, {"", "P1"}, 2},
      {4, 2, {1, 3, 4}, {"", "P2", "P3"}, 3},
      {10, 5, {1, 2, 3, 4, 6, 7, 8, 9, 10}, {"", "P1", "P2", "P3", "P5", "P6", "P7", "P8", "P9"}, 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.tabs) + "/" + std::to_string(c.selected));
    Tabs t;
    t.OpenUpTo(c.tabs);
    t.Select(c.selected);
    t.commands.CloseSelectedTab();
    std::vector<int> pages;
    for (int i = 0; i < t.strip.Count(); ++i) pages.push_back(t.views[i].page);
    EXPECT_EQ(pages, c.pagesAfter);
    EXPECT_EQ(t.strip.captions, c.captionsAfter);
    EXPECT_EQ(t.strip.selected, c.selectedAfter);
    // A close happened only where fewer pages remain, leaving n - 1 tabs.
    if (c.tabs != static_cast<int>(c.pagesAfter.size())) {
      const int n = c.tabs;
      EXPECT_EQ(t.state.tabs.ActiveIndex(), n - 2);
      // The freed view at index n - 1 is reset to the blank page and put at the back of the view
      // order, while the view before it comes to the front and its address fills the box.
      EXPECT_EQ(t.views[n - 1].url, "about:blank");
      EXPECT_EQ(t.views.order().back(), n - 1);
      EXPECT_EQ(t.views.FrontIndex(), n - 2);
      EXPECT_EQ(t.url.text, t.views[n - 2].url);
    }
  }
}

TEST(TabCommands, RightClickSelectsTheTabUnderTheMouseThenOpensTheMenu) {
  struct Case {
    int x;
    int activeAfter;
  };
  // Tabs are 1000 twips wide, 100 apart: [0,1000], [1100,2100], [2200,3200].
  for (const auto& c : std::vector<Case>{{0, 0}, {1000, 0}, {1050, 2}, {1100, 1}, {2100, 1}, {3300, 2}}) {
    SCOPED_TRACE(c.x);
    Tabs t;
    t.OpenUpTo(3);
    std::vector<int> menuAt;
    Subscription menu = t.commands.OnShowWindowMenu([&](int x, int) { menuAt.push_back(x); });
    t.journal.lines.clear();
    // Button 3 at height 10. The menu opens at the same x whether or not a tab was hit, and the
    // selection never moves the focus.
    t.commands.OnStripMouseDown(3, c.x, 10);
    EXPECT_EQ(t.state.tabs.ActiveIndex(), c.activeAfter);
    EXPECT_EQ(t.strip.selected, c.activeAfter + 1);
    EXPECT_EQ(menuAt, std::vector<int>{c.x});
    for (const auto& line : t.journal.lines) EXPECT_EQ(line.find("focus"), std::string::npos);
    if (c.activeAfter != 2) {
      // Checked only where the selection changed: the window caption is built from the chosen
      // tab's title.
      EXPECT_EQ(t.state.tabs.WindowCaption(), "Kestrun Browser 3.1-P" + std::to_string(c.activeAfter));
    }
  }
  Tabs left;
  left.OpenUpTo(3);
  int menus = 0;
  Subscription menu = left.commands.OnShowWindowMenu([&](int, int) { ++menus; });
  // Button 1 on the first tab neither opens the menu nor changes the active tab, which stays at
  // index 2.
  left.commands.OnStripMouseDown(1, 0, 10);
  EXPECT_EQ(menus, 0);
  EXPECT_EQ(left.state.tabs.ActiveIndex(), 2);
}

// The decision table of new-window requests, row by row, under both popup policies.
TEST(NewWindowHandler, DecisionTable) {
  struct Case {
    const char* row;
    std::optional<NewWindowFacts> facts;  // nullopt: the view tells no request
    // 0 blocks popups and 1 allows them, as the case names say.
    int policy;
    bool cancel;
    bool tab;
    bool banner;
    bool silent;
  };
  NewWindowFacts menu;
  menu.event = NewWindowEvent::kContextMenu;
  menu.eventSourceHref = "http://link/";
  NewWindowFacts menuNoHref;
  menuNoHref.event = NewWindowEvent::kContextMenu;
  NewWindowFacts click;
  click.event = NewWindowEvent::kClick;
  NewWindowFacts noActive;
  noActive.hasActiveElement = false;
  NewWindowFacts unknown;
  unknown.activeHref = "foo:bar";
  unknown.activeProtocolUnknown = true;
  NewWindowFacts link;
  link.activeHref = "http://link/";
  NewWindowFacts body;
  NewWindowFacts bodyAtLimit;
  bodyAtLimit.popupLimitReached = true;
  // Context-menu links and plain links open a tab under either policy, and a plain link's tabs are
  // silenced. Clicks and menus without an href pass untouched. A request with no active element is
  // cancelled quietly. An unknown protocol opens a tab without cancelling. Bodies and requests
  // with no document are refused with the banner when blocked, and always at the popup limit.
  const std::vector<Case> cases = {
      {"no document, blocked", std::nullopt, 0, true, false, true, false},
      {"no document, allowed", std::nullopt, 1, false, false, false, false},
      {"menu with href", menu, 0, true, true, false, false},
      {"menu with href, allowed", menu, 1, true, true, false, false},
      {"menu without href", menuNoHref, 0, false, false, false, false},
      {"other event", click, 0, false, false, false, false},
      {"other event, allowed", click, 1, false, false, false, false},
      {"no active element", noActive, 0, true, false, false, false},
      {"no active element, allowed", noActive, 1, true, false, false, false},
      {"unknown protocol", unknown, 0, false, true, false, false},
      {"link", link, 0, true, true, false, true},
      {"body, blocked", body, 0, true, false, true, false},
      {"body, allowed", body, 1, false, false, false, false},
      // Allowed popups stop at the limit of windows a page opens without a gesture.
      {"body, allowed, at the popup limit", bodyAtLimit, 1, true, false, true, false},
      {"body, blocked, at the popup limit", bodyAtLimit, 0, true, false, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    Tabs t;
    t.OpenUpTo(2);
    t.Select(2);
    t.state.popupPolicy = static_cast<std::int16_t>(c.policy);
    t.views[1].newWindowRequest = c.facts;
    // Without facts the view knows no address, so a refusal then reports an empty one.
    if (c.facts) t.views[1].newWindowRequest->address = "http://asked/";
    std::vector<std::string> refused;
    Subscription told = t.popups.popupBlocked.Add([&](int i, const std::string& address) {
      EXPECT_EQ(i, 1);
      refused.push_back(address);
    });
    bool cancel = false;
    t.popups.OnNewWindowRequest(1, cancel);
    EXPECT_EQ(cancel, c.cancel);
    // Every refusal with the banner is told, with the address asked for when the view knew it.
    EXPECT_EQ(refused,
              c.banner ? std::vector<std::string>{c.facts ? "http://asked/" : ""} : std::vector<std::string>{});
    EXPECT_EQ(t.strip.Count(), c.tab ? 3 : 2);
    EXPECT_EQ(t.banner.visible, c.banner);
    EXPECT_EQ(t.timer.enabled, c.banner);
    // Tab selection is left enabled after every case, including those that open a tab.
    EXPECT_EQ(t.tabs.tabSelectionEnabled, 1);
    if (c.banner) {
      // A refusal with the banner also silences the requesting view.
      EXPECT_TRUE(t.views[1].silent);
    }
    if (c.tab) {
      // Menu cases take the event's source href and cases without an event take the active
      // element's href, so the unknown-protocol case opens foo:bar.
      std::string href = c.facts->event != NewWindowEvent::kNone ? c.facts->eventSourceHref : c.facts->activeHref;
      EXPECT_EQ(t.views[2].url, href);
      EXPECT_EQ(t.state.tabs.ActiveIndex(), 2);
      // The new view's index is recorded in the state as well as being made active.
      EXPECT_EQ(t.state.newViewIndex, 2);
      EXPECT_EQ(t.strip.captions[2], "Cargando....");
      EXPECT_EQ(t.strip.selected, 3);
      EXPECT_EQ(t.views.FrontIndex(), 2);
      EXPECT_EQ(t.state.tabs.WindowCaption(), "Kestrun Browser 3.1-" + href);
      EXPECT_EQ(t.views[2].silent, c.silent);
      EXPECT_EQ(t.views[1].silent, c.silent);
    }
  }
}

TEST(NewWindowHandler, AtTenTabsTheRequestingTabIsReused) {
  Tabs t;
  t.OpenUpTo(10);
  t.Select(4);
  NewWindowFacts menu;
  menu.event = NewWindowEvent::kContextMenu;
  menu.eventSourceHref = "http://link/";
  t.views[3].newWindowRequest = menu;
  bool cancel = false;
  t.popups.OnNewWindowRequest(3, cancel);
  // At ten tabs the menu link is still cancelled as a window but loads in the requesting tab,
  // index 3, and no tab is added.
  EXPECT_TRUE(cancel);
  EXPECT_EQ(t.strip.Count(), 10);
  EXPECT_EQ(t.views[3].url, "http://link/");
  EXPECT_EQ(t.strip.captions[3], "Cargando....");
  EXPECT_EQ(t.state.tabs.ActiveIndex(), 3);
}

TEST(NewWindowHandler, BannerShownUntilTheTimerTicks) {
  Tabs t;
  bool cancel = false;
  // Default facts under the default policy are refused, like a blocked body.
  t.views[0].newWindowRequest = NewWindowFacts{};
  t.popups.OnNewWindowRequest(0, cancel);
  EXPECT_TRUE(t.banner.visible);
  EXPECT_TRUE(t.timer.enabled);
  // A tick of the banner timer hides the banner and stops the timer.
  t.popups.OnBannerTimer();
  EXPECT_FALSE(t.banner.visible);
  EXPECT_FALSE(t.timer.enabled);
}

// A middle click or Ctrl+click on a link: a tab behind the selected one, the page left alone; at
// ten tabs the tab commands' message and nothing else.
TEST(NewWindowHandler, ALinkOpenedBehindKeepsTheSelectedTabAndStopsAtTen) {
  NewWindowFacts middle;
  middle.event = NewWindowEvent::kLinkInNewTab;
  middle.eventSourceHref = "http://link/";
  for (int open : {2, 10}) {
    SCOPED_TRACE(open);
    Tabs t;
    t.OpenUpTo(open);
    t.Select(2);
    t.views[1].newWindowRequest = middle;
    bool cancel = false;
    t.popups.OnNewWindowRequest(1, cancel);
    EXPECT_TRUE(cancel);
    EXPECT_EQ(t.views[1].url, "http://p1/");
    EXPECT_EQ(t.state.tabs.ActiveIndex(), 1);
    EXPECT_EQ(t.strip.selected, 2);
    EXPECT_EQ(t.views.FrontIndex(), 1);
    if (open == 2) {
      EXPECT_EQ(t.strip.Count(), 3);
      EXPECT_EQ(t.views[2].url, "http://link/");
      EXPECT_EQ(t.strip.captions[2], "Cargando....");
      // The tab opened behind sits at the same top as the requesting view.
      EXPECT_EQ(t.views[2].top, t.views[1].top);
      EXPECT_TRUE(t.messages.shown.empty());
    } else {
      EXPECT_EQ(t.strip.Count(), 10);
      ASSERT_EQ(t.messages.shown.size(), 1u);
      EXPECT_EQ(t.messages.shown[0].text, kTooManyTabs);
    }
  }
}

TEST(TabSwitching, NextAndPreviousWrapAndNumbersChooseTheTab) {
  // Step takes a 1-based position, the tab count and a direction, and it wraps: after the last tab
  // comes the first, before the first comes the last, and a single tab stays put.
  EXPECT_EQ(TabSwitching::Step(3, 3, 1), 1);
  EXPECT_EQ(TabSwitching::Step(1, 3, -1), 3);
  EXPECT_EQ(TabSwitching::Step(2, 3, 1), 3);
  EXPECT_EQ(TabSwitching::Step(1, 1, 1), 1);
  Tabs t;
  // Four tabs with the fourth selected, so NextTab wraps to the first.
  t.OpenUpTo(4);
  TabSwitching keys(t.tabs);
  CommandRegistry registry;
  keys.RegisterCommands(registry);
  struct Step {
    CommandId id;
    int selected;
  };
  const Step steps[] = {
      {CommandId::NextTab, 1},       {CommandId::PreviousTab, 4},
      {CommandId::SelectTab2, 2},    {CommandId::SelectTab8, 2},  // no eighth tab: nothing changes
      {CommandId::SelectLastTab, 4}, {CommandId::SelectTab1, 1},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(static_cast<int>(s.id));
    // Run reports success even for SelectTab8, which changes nothing.
    EXPECT_TRUE(registry.Run(s.id));
    EXPECT_EQ(t.strip.selected, s.selected);
    EXPECT_EQ(t.state.tabs.ActiveIndex(), s.selected - 1);
    EXPECT_EQ(t.views.FrontIndex(), s.selected - 1);
    // After every key, the strip, the model, the front view and the address box agree on one tab.
    EXPECT_EQ(t.url.text, t.views[s.selected - 1].url);
  }
}

}  // namespace
}  // namespace kst
