/*
 * Checks BrowserCommands through the registry it fills, over a fixture with three tabs whose third
 * is active. Tests run command ids and inspect the fake views' call records, the message boxes and
 * the error log file in a temp directory. The cases cover which view is acted on, which failures
 * are logged, the preconditions of print and save, the open-file dialog and its tab switch, and
 * edit commands sent to a focused text box.
 */
#include "nav/BrowserCommands.h"

#include <gtest/gtest.h>

#include "doubles/CommandDoubles.h"
#include "unit/TempDir.h"

namespace kst {
namespace {

using namespace kst::test;

struct Commands {
  TempDir dir;
  FakeClock clock;
  ErrorLog log{dir / "Errores.Log", clock, [] { return PageInfo{}; }};
  BrowserState state;
  CommandViewSet views;
  FakeComboBox address;
  AddressBar bar{address, views, state, log};
  FakeEventLoop loop;
  FakeFileDialogs files{&loop};
  FakeMessageBox messages{&loop};
  FakeFocusedText focused;
  CommandRegistry registry;
  // Built after every part it takes by reference; members are constructed in declaration order.
  BrowserCommands commands{BrowserCommandParts{views, address, bar, files, messages, focused}, state, log};
  // Three tabs with index 2 active, so views[2] is the only view any command should touch. The
  // empty DialogCommands leaves dialog items unregistered.
  Commands() {
    while (state.tabs.Count() < 3) (void)state.tabs.Append();
    (void)state.tabs.SetActive(2);
    commands.RegisterCommands(registry, {});
  }
  std::string Log() { return ReadAll(dir / "Errores.Log"); }
};

TEST(BrowserCommands, EachCommandActsOnTheActiveViewOnly) {
  struct Case {
    CommandId id;
    std::vector<std::string> calls;
  };
  using C = CommandId;
  // Each expected list is the fake view's record of calls; Print queries before it executes.
  for (const auto& c : std::vector<Case>{
           {C::Back, {"back"}},
           {C::Forward, {"forward"}},
           {C::Stop, {"stop"}},
           {C::Refresh, {"refresh"}},
           {C::RefreshFromWindowMenu, {"refresh"}},
           {C::PageSetup, {"exec 8 0"}},
           {C::PrintPreview, {"exec 7 0"}},
           {C::Print, {"query 6", "exec 6 1"}},
           {C::Cut, {"exec 11 0"}},
           {C::Copy, {"exec 12 0"}},
           {C::Paste, {"exec 13 0"}},
           {C::SelectAll, {"exec 17 0"}},
       }) {
    // A fresh fixture per case, so call records and the log start empty.
    Commands t;
    SCOPED_TRACE(static_cast<int>(c.id));
    ASSERT_TRUE(t.registry.Run(c.id));
    EXPECT_EQ(t.views[2].calls, c.calls);
    EXPECT_TRUE(t.views[0].calls.empty());
    EXPECT_TRUE(t.messages.shown.empty());
    EXPECT_EQ(t.Log(), "");
  }
}

// A failed Back writes nothing, while failed Refresh and Print queries are logged with their
// source text. A failed query stops Print before any exec.
TEST(BrowserCommands, OnlyRefreshAndPrintLogTheirFailures) {
  Commands t;
  t.views[2].failBack = true;
  t.registry.Run(CommandId::Back);
  EXPECT_EQ(t.Log(), "") << "going back with no earlier page is silent";

  t.views[2].failRefresh = true;
  t.registry.Run(CommandId::Refresh);
  EXPECT_NE(t.Log().find("refresh failed Origen (TB_Refrescar): WebView"), std::string::npos) << t.Log();

  // A second fixture, so its log holds only the print failure.
  Commands p;
  p.views[2].failQuery = true;
  p.registry.Run(CommandId::Print);
  EXPECT_NE(p.Log().find("query failed Origen: (Menu Imprimir - Impresion)"), std::string::npos) << p.Log();
  EXPECT_EQ(p.views[2].calls, std::vector<std::string>{"query 6"});
}

// This print status makes Print stop after the query and show a plain message instead of the
// dialog.
TEST(BrowserCommands, PrintWithNothingToPrintSaysSoAndOpensNoDialog) {
  Commands t;
  t.views[2].printStatus = olecmd::kSupported;
  t.registry.Run(CommandId::Print);
  EXPECT_EQ(t.views[2].calls, std::vector<std::string>{"query 6"});
  ASSERT_EQ(t.messages.shown.size(), 1u);
  EXPECT_EQ(t.messages.shown[0].text, "No hay impresora o no hay contenidos en la página");
  EXPECT_EQ(t.messages.shown[0].icon, MessageBox::Icon::None);
  EXPECT_EQ(t.messages.shown[0].title, "KestrunBrowser");
}

// With an empty address SaveAs makes no call; with one it makes a single exec.
TEST(BrowserCommands, SaveAsNeedsAnAddress) {
  Commands t;
  t.views[2].url = "";
  t.registry.Run(CommandId::SaveAs);
  EXPECT_TRUE(t.views[2].calls.empty());
  t.views[2].url = "http://a.example/";
  t.registry.Run(CommandId::SaveAs);
  EXPECT_EQ(t.views[2].calls, std::vector<std::string>{"exec 4 1"});
}

// The path has blanks, quotes and non-ASCII letters to show it is passed through whole. The tab
// switch during the dialog sends the navigation to view 1, not view 2.
TEST(BrowserCommands, OpenFileAddsTheFileEveryTimeAndNavigatesTheViewActiveAfterTheDialog) {
  Commands t;
  const std::string file = "/tmp/dir with blanks/\"comillas\" ñandú.html";
  t.files.answer = file;
  // While the chooser is open, the person selects another tab.
  t.loop.duringEvents = [&] { (void)t.state.tabs.SetActive(1); };
  t.registry.Run(CommandId::OpenFile);
  EXPECT_EQ(t.files.lastTitle, "Carga páginas");
  ASSERT_EQ(t.files.lastFilters.size(), 4u);
  EXPECT_EQ(t.files.lastFilters[0].description, "Páginas HTML (*.htm;*.html)");
  EXPECT_EQ(t.files.lastFilters[3].patterns, std::vector<std::string>{"*.*"});
  EXPECT_EQ(t.address.text, file);
  EXPECT_EQ(t.views[1].url, file);
  EXPECT_EQ(t.views[2].url, "");

  // Opening the same file again adds it to the address list a second time rather than reusing the
  // item.
  t.registry.Run(CommandId::OpenFile);
  int times = 0;
  for (const auto& item : t.address.Items()) times += item == file;
  EXPECT_EQ(times, 2);
}

// No answer is set, so the dialog opens once and the typed text, the list and the view are
// unchanged.
TEST(BrowserCommands, CancelledOpenLeavesTheAddressBarAlone) {
  Commands t;
  t.address.SetText("typed");
  const int before = t.address.ListCount();
  t.registry.Run(CommandId::OpenFile);
  EXPECT_EQ(t.files.opened, 1);
  EXPECT_EQ(t.address.text, "typed");
  EXPECT_EQ(t.address.ListCount(), before);
  EXPECT_EQ(t.views[2].url, "");
}

// When a text box has focus, all four edit commands go to it in order and the page receives none.
TEST(BrowserCommands, EditCommandsActOnAFocusedTextBoxInsteadOfThePage) {
  Commands t;
  t.focused.boxHasFocus = true;
  for (CommandId id : {CommandId::Cut, CommandId::Copy, CommandId::Paste, CommandId::SelectAll}) t.registry.Run(id);
  EXPECT_EQ(t.focused.edits, (std::vector<EditCommand>{EditCommand::Cut, EditCommand::Copy, EditCommand::Paste,
                                                       EditCommand::SelectAll}));
  EXPECT_TRUE(t.views[2].calls.empty());
}

// About is registered only when its callback is given. This second instance registers into the
// same registry, and InternetOptions stays absent because no callback is set for it.
TEST(BrowserCommands, DialogItemsAreRegisteredOnlyWhenTheyCanRun) {
  Commands t;
  EXPECT_FALSE(t.registry.Has(CommandId::About));
  BrowserCommands more{BrowserCommandParts{t.views, t.address, t.bar, t.files, t.messages, t.focused}, t.state, t.log};
  int about = 0;
  DialogCommands dialogs;
  dialogs.about = [&] { ++about; };
  more.RegisterCommands(t.registry, dialogs);
  EXPECT_TRUE(t.registry.Run(CommandId::About));
  EXPECT_EQ(about, 1);
  EXPECT_FALSE(t.registry.Has(CommandId::InternetOptions));
}

}  // namespace
}  // namespace kst
