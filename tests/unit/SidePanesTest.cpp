/*
 * Checks SidePanes, which toggles a favorites pane beside the tab views and a history pane above
 * them. To make room it moves and resizes the view of each open tab, and puts it back on close.
 * The Panes fixture builds tabs and commands over fakes and places every view at 0,1230 with size
 * 11790 by 6900. It registers the panes' commands and puts one visited record in the fake cache,
 * so opening history has one row to list. Favorites shift views right by 3060 and narrow them by
 * the same amount; history moves them down by 2790 and shortens them by the same amount. The two
 * panes close each other, and a step that fails is logged while the other steps still run.
 */
#include "favorites/SidePanes.h"

#include <gtest/gtest.h>

#include "doubles/Doubles.h"
#include "doubles/FavoritesDoubles.h"
#include "favorites/HistoryList.h"
#include "tabs/TabCommands.h"
#include "unit/TempDir.h"

namespace kst {
namespace {

using namespace kst::test;

// The window's tabs and the two panes at their designed sizes; views as the layout leaves them.
struct Panes {
  TempDir dir;
  FakeClock clock;
  FakeViewSet views;
  FakeComboBox url;
  FakeTabStrip strip;
  FakeEventLoop loop;
  FakeMessageBox messages{&loop};
  FakeClipboard clipboard{&loop};
  BrowserState state;
  ErrorLog log{dir / "Errores.Log", clock, [] { return PageInfo{}; }};
  TabSet tabs{views, strip, url, state, log};
  TabCommands commands{tabs, url, views, state, messages, loop, clipboard, log};
  FakeSidePane favorites{kFavoritesPaneWidth, kFavoritesTreeHeight, kFavoritesPaneWidth, 2820};
  FakeSidePane history{kHistoryPaneWidth, kHistoryListHeight, 11790, 11520};
  FakeHistoryListView list;
  FakeCache cache;
  HistoryList historyList{list, &cache, views, state, log, [] { return std::int64_t{0}; }};
  SidePanes panes{favorites, history, historyList, views, state, log};
  CommandRegistry registry;

  Panes() {
    tabs.tabSelectionEnabled = 1;
    strip.Attach(state.tabs);
    // Every view slot is placed, including those with no open tab, so a test can see that unused
    // views are left alone.
    for (int i = 0; i < kMaxTabs; ++i) Place(i, 0, 1230, 11790, 6900);
    panes.RegisterCommands(registry);
    // One cached record, so the history list gets exactly one row when filled.
    cache.records.push_back({.name = "Visited: yo@http://visto/"});
  }
  void Place(int i, int left, int top, int width, int height) {
    views[i].left = left;
    views[i].top = top;
    views[i].width = width;
    views[i].height = height;
  }
  void OpenTabs(int n) {
    while (state.tabs.Count() < n) commands.OpenBlankPage();
  }
  std::vector<int> Geometry(int i) { return {views[i].left, views[i].top, views[i].width, views[i].height}; }
};

using G = std::vector<int>;

TEST(SidePanes, FavoritesMoveEveryOpenTabsViewRightAndBack) {
  Panes p;
  p.OpenTabs(3);
  // View 2 keeps its own 9000 by 5000 size through the toggle, so the pane adjusts each view's
  // current geometry rather than resetting it to a layout.
  p.Place(2, 0, 1230, 9000, 5000);  // a view the layout rule resized on its own
  EXPECT_TRUE(p.registry.Run(CommandId::ToggleFavoritesPane));
  EXPECT_TRUE(p.favorites.visible);
  // The favorites list is as tall as the views, less 255.
  EXPECT_EQ(p.favorites.listHeight, 6900 - 255);
  EXPECT_EQ(p.Geometry(0), (G{3060, 1230, 11790 - 3060, 6900}));
  EXPECT_EQ(p.Geometry(1), (G{3060, 1230, 11790 - 3060, 6900}));
  EXPECT_EQ(p.Geometry(2), (G{3060, 1230, 9000 - 3060, 5000}));
  EXPECT_EQ(p.Geometry(3), (G{0, 1230, 11790, 6900})) << "not an open tab";
  EXPECT_TRUE(p.registry.Run(CommandId::ShowFavorites));  // the menu item closes it as the button does
  EXPECT_FALSE(p.favorites.visible);
  EXPECT_EQ(p.Geometry(0), (G{0, 1230, 11790, 6900}));
  EXPECT_EQ(p.Geometry(2), (G{0, 1230, 9000, 5000}));
  // No log file means no step of either toggle failed.
  EXPECT_FALSE(std::filesystem::exists(p.dir / "Errores.Log"));
}

TEST(SidePanes, HistoryFirstClosesFavoritesThenMovesTheViewsDownAndFillsItsList) {
  Panes p;
  p.OpenTabs(3);
  // Favorites are opened first, so showing history must close them before it moves the views down.
  p.panes.ToggleFavorites();
  EXPECT_TRUE(p.registry.Run(CommandId::ShowHistory));
  EXPECT_FALSE(p.favorites.visible);
  EXPECT_TRUE(p.history.visible);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(p.Geometry(i), (G{0, 1230 + 2790, 11790, 6900 - 2790})) << i;
  EXPECT_EQ(p.history.listWidth, 11790);
  EXPECT_EQ(p.history.stripWidth, 11790);
  // The strip and list span the full view width, 11790, and the close button sits 255 in from the
  // right edge.
  EXPECT_EQ(p.history.closeLeft, 11790 - 255);
  ASSERT_EQ(p.list.rows.size(), 1u);
  EXPECT_EQ(p.list.rows.Address(0), "Visited: yo@http://visto/");

  // The strip's "X", the button and the menu item all run the same toggle; each opening refills.
  for (const auto& [name, closeWith] :
       {std::pair{"the strip's X", CommandId::ToggleHistoryPane}, std::pair{"the menu item", CommandId::ShowHistory}}) {
    SCOPED_TRACE(name);
    p.registry.Run(closeWith);
    EXPECT_FALSE(p.history.visible);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(p.Geometry(i), (G{0, 1230, 11790, 6900})) << i;
    p.registry.Run(CommandId::ToggleHistoryPane);
    // The count stays at 1 after several openings, so each opening clears the list before
    // refilling it.
    EXPECT_EQ(p.list.rows.size(), 1u) << "opening twice lists each record once";
  }
  // Favorites now close the history pane first.
  p.panes.ToggleFavorites();
  EXPECT_FALSE(p.history.visible);
  EXPECT_EQ(p.Geometry(0), (G{3060, 1230, 11790 - 3060, 6900}));
}

TEST(SidePanes, ATabOpenedWhileAPaneIsOpenSitsBesideItAndMovesBackWithTheOthers) {
  Panes p;
  p.OpenTabs(2);
  p.panes.ToggleFavorites();
  p.OpenTabs(3);
  // A tab opened while favorites are open gets the shifted geometry right away.
  EXPECT_EQ(p.Geometry(2), (G{3060, 1230, 11790 - 3060, 6900})) << "beside the pane, not under it";
  p.panes.ToggleFavorites();
  EXPECT_EQ(p.Geometry(2), (G{0, 1230, 11790, 6900}));
  p.panes.ToggleHistory();
  p.OpenTabs(4);
  EXPECT_EQ(p.Geometry(3), (G{0, 1230 + 2790, 11790, 6900 - 2790}));
}

TEST(SidePanes, AStepThatFailsIsLoggedWithTheTogglesOrigin) {
  Panes p;
  p.OpenTabs(2);
  // Subtracting the pane's 3060 from a 1000 width would go below zero, so resizing this view fails
  // while its move and the other views' moves still happen.
  p.views[1].width = 1000;  // narrower than the pane: its width cannot go below zero
  p.panes.ToggleFavorites();
  EXPECT_EQ(p.views[0].left, 3060) << "the other steps still run";
  EXPECT_EQ(p.views[1].left, 3060);
  const std::string log = ReadAll(p.dir / "Errores.Log");
  // The log line carries error 380 with its description and the origin BotonFavoritos.
  EXPECT_NE(log.find("Error: 380 Valor de propiedad no válido Origen (BotonFavoritos): "), std::string::npos) << log;
  p.panes.ToggleFavorites();  // closing puts the view back where it was, wider by the pane
  // A 100 height is less than the 2790 that history takes, so its resize fails and is logged with
  // its own origin.
  p.views[0].height = 100;
  p.panes.ToggleHistory();
  EXPECT_NE(ReadAll(p.dir / "Errores.Log").find(" Origen (MnuHistorial_Click): "), std::string::npos);
}

}  // namespace
}  // namespace kst
