// The command tables against the handlers the browser registers: every command the browser handles
// has an item or a button, nothing is handled twice by accident, and no shortcut means two things.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "app/Browser.h"
#include "shell/BrowserKeys.h"
#include "doubles/CommandDoubles.h"
#include "doubles/Doubles.h"
#include "doubles/FrameChoiceDoubles.h"
#include "unit/TempDir.h"

namespace kst {
namespace {

using namespace kst::test;

// A full Browser over fakes, so its registry holds every handler the features register. History,
// clearHistory, favoritesFolder and endProgram are left null, and the log is declared before the
// browser that takes it.
struct Wired {
  TempDir dir;
  FakeWindow window;
  FakeComboBox address;
  FakeTabStrip strip;
  FakeViewSet views;
  FakeTextBox loadTime, statusBox, banner;
  FakeProgress progress;
  FakeTimer timer;
  FakeEventLoop loop;
  FakeMessageBox messages{&loop};
  FakeInputBox input{&loop};
  FakeClipboard clipboard{&loop};
  FakeLauncher launcher;
  FakeTools tools;
  NoMenuImages images;
  NoAddresses addresses;
  FakeClock clock;
  FakeFileDialogs files;
  FakeFocusedText focusedText;
  FakeDialogs dialogs;
  FakeFindBar findBar;
  FakeFinder finder;
  FakeEngine engine;
  BrowserState state;
  ErrorLog log{dir / "Errores.Log", clock, [] { return PageInfo{}; }};
  Browser browser{BrowserParts{.window = window,
                               .address = address,
                               .tabStrip = strip,
                               .views = views,
                               .loadTime = loadTime,
                               .statusBox = statusBox,
                               .progress = progress,
                               .popupBanner = banner,
                               .bannerTimer = timer,
                               .messages = messages,
                               .input = input,
                               .loop = loop,
                               .clipboard = clipboard,
                               .launcher = launcher,
                               .tools = tools,
                               .menuImages = images,
                               .addressList = addresses,
                               .history = nullptr,
                               .clock = clock,
                               .log = log,
                               .files = files,
                               .focusedText = focusedText,
                               .dialogs = dialogs,
                               .findBar = findBar,
                               .finder = finder,
                               .engine = engine},
                  state,
                  BrowserConfig{.settingsFile = dir / "Opciones.Kst",
                                .contactEmail = "errores@kestrun.example",
                                .searchHost = "h",
                                .englishSearch = [] { return false; },
                                .version = ProgramVersion{3, 1, 0},
                                .clearHistory = nullptr,
                                .favoritesFolder = nullptr,
                                .endProgram = nullptr}};
};

// Collects menu items, menu entries that run a command, and every toolbar button. Repeats are kept
// so the counting test can find an id placed twice.
std::vector<CommandId> RunnableIds() {
  std::vector<CommandId> ids;
  for (const auto& e : MainMenuTable())
    if (e.kind == MenuEntry::Kind::Item || e.runsCommand) ids.push_back(e.id);
  for (const auto& b : ToolbarTable()) ids.push_back(b.id);
  return ids;
}

// Each runnable id appears exactly once across menu and toolbar, and each menu shortcut string is
// used once. A menu or submenu id opens a menu exactly when its entry does not run a command.
TEST(CommandTable, EveryCommandHasOnePlaceAndNoShortcutIsTakenTwice) {
  std::map<CommandId, int> places;
  for (CommandId id : RunnableIds()) ++places[id];
  for (const auto& [id, count] : places) EXPECT_EQ(count, 1) << "command " << static_cast<int>(id);

  std::set<std::string> shortcuts;
  for (const auto& e : MainMenuTable())
    if (!e.shortcut.empty()) {
      EXPECT_TRUE(shortcuts.insert(e.shortcut).second) << e.shortcut << " twice";
    }

  // Menus only open; their ids are never run.
  for (const auto& e : MainMenuTable())
    if (e.kind == MenuEntry::Kind::Menu || e.kind == MenuEntry::Kind::Submenu) {
      EXPECT_EQ(OpensMenu(e.id), !e.runsCommand) << e.name;
    }
}

// Collects every id reachable by menu, toolbar or key, then walks all ids below kCommandCount: any
// id the browser handles must be reachable.
TEST(CommandTable, EveryHandlerHasAnItemAndTheBuiltCommandsAreHandled) {
  Wired w;
  std::set<CommandId> inTables;
  for (CommandId id : RunnableIds()) inTables.insert(id);
  // Some commands have a key and nothing else.
  for (const BrowserKey& k : BrowserKeyTable()) inTables.insert(k.id);
  // A handler for a command nobody can reach would be dead code: every id in the enum that has a
  // handler must be in the tables.
  for (int i = 0; i < kCommandCount; ++i) {
    const auto id = static_cast<CommandId>(i);
    if (w.browser.commands().Has(id)) {
      EXPECT_TRUE(inTables.count(id)) << "handler without an item: " << i;
    }
  }
  // The commands the browser has today; each feature adds its own here as it registers them.
  for (CommandId id : {CommandId::NewBlankPage,
                       CommandId::NewCurrentPage,
                       CommandId::NewClipboardPage,
                       CommandId::NewStartPage,
                       CommandId::CloseTab,
                       CommandId::Exit,
                       CommandId::DuplicateTab,
                       CommandId::CloseTabFromWindowMenu,
                       CommandId::Search,
                       CommandId::ExitButton,
                       CommandId::Go,
                       CommandId::CloseTabButton,
                       CommandId::Back,
                       CommandId::Forward,
                       CommandId::Stop,
                       CommandId::Refresh,
                       CommandId::RefreshFromWindowMenu,
                       CommandId::OpenFile,
                       CommandId::SaveAs,
                       CommandId::PageSetup,
                       CommandId::PrintPreview,
                       CommandId::Print,
                       CommandId::Cut,
                       CommandId::Copy,
                       CommandId::Paste,
                       CommandId::SelectAll,
                       CommandId::FindText,
                       CommandId::BrowserOptions,
                       CommandId::InternetOptions,
                       CommandId::About,
                       CommandId::DesignMode,
                       CommandId::FocusAddress,
                       CommandId::NextTab,
                       CommandId::PreviousTab,
                       CommandId::SelectTab1,
                       CommandId::SelectLastTab,
                       CommandId::RefreshBypassingCache,
                       CommandId::WebInspector})
    EXPECT_TRUE(w.browser.commands().Has(id)) << "no handler for " << static_cast<int>(id);
}

// The strip is attached to the tab set so its count follows it. With tab selection enabled,
// NewBlankPage gives two tabs, CloseTabButton returns to one, and Exit closes the window.
TEST(CommandTable, RunningACommandRunsItsHandler) {
  Wired w;
  w.strip.Attach(w.state.tabs);
  w.browser.tabs().tabSelectionEnabled = 1;
  EXPECT_TRUE(w.browser.commands().Run(CommandId::NewBlankPage));
  EXPECT_EQ(w.state.tabs.Count(), 2);
  EXPECT_EQ(w.strip.Count(), 2);
  EXPECT_TRUE(w.browser.commands().Run(CommandId::CloseTabButton));
  EXPECT_EQ(w.state.tabs.Count(), 1);
  EXPECT_TRUE(w.browser.commands().Run(CommandId::Exit));
  EXPECT_TRUE(w.window.closed);
}

// Each registration reports (id, true), even a second one for an id that already has a handler.
// Resetting the older registration reports nothing and the newer handler still runs. Only when the
// newer one ends at the block's close does the id go, reported as false.
TEST(CommandRegistry, RegistrationsEndWithTheirOwnerAndAReplacementKeepsTheId) {
  CommandRegistry registry;
  std::vector<std::pair<CommandId, bool>> changes;
  auto watch = registry.OnHandlerChanged([&](CommandId id, bool has) { changes.emplace_back(id, has); });
  int first = 0, second = 0;
  {
    auto a = registry.Register(CommandId::Print, [&] { ++first; });
    EXPECT_TRUE(registry.Run(CommandId::Print));
    auto b = registry.Register(CommandId::Print, [&] { ++second; });
    a.Reset();  // the older registration no longer holds the id
    EXPECT_TRUE(registry.Run(CommandId::Print));
  }
  // With no handler left, Run returns false and calls nothing, so each handler ran exactly once.
  EXPECT_FALSE(registry.Has(CommandId::Print));
  EXPECT_FALSE(registry.Run(CommandId::Print));
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(changes, (std::vector<std::pair<CommandId, bool>>{
                         {CommandId::Print, true}, {CommandId::Print, true}, {CommandId::Print, false}}));
}

}  // namespace
}  // namespace kst
