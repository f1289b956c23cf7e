/*
 * Tests the main window. It covers the choice of first address, layout sizes, loading the settings
 * file, first activation, resizing, exiting, tab captions and tab switching. Harness builds a
 * MainWindow from doubles and a BrowserState, with its settings file in a temporary folder. Its
 * error log reads the active tab's title and URL when a line is written. Its constructor attaches
 * the strip to the tab set and routes strip clicks to the window's tab handling, so clicks take
 * the program's own path. Settings writes the start-page and popups records before Load reads
 * them.
 */
#include "app/MainWindow.h"

#include <gtest/gtest.h>

#include "doubles/Doubles.h"
#include "unit/TempDir.h"

namespace kst {
namespace {

using namespace kst::test;

TEST(MainWindow, ChoiceOfFirstAddress) {
  struct Case {
    std::string commandLine, urlText, expected;
  };
  // A command line that is not blank wins and is kept with its spaces. Otherwise the URL text is
  // used, unless it is blank or exactly "Url", which gives about:blank. The match is
  // case-sensitive, so "url" is kept.
  for (const auto& c : std::vector<Case>{
           {"", "Url", "about:blank"},
           {"", "http://inicio.example/", "http://inicio.example/"},
           {"   ", "Url", "about:blank"},
           {"   ", "http://inicio.example/", "http://inicio.example/"},
           {" http://a.example/ ", "http://inicio.example/", " http://a.example/ "},
           {"\"c:\\x y\"", "Url", "\"c:\\x y\""},
           {"", "url", "url"},
           {"", "", "about:blank"},  // a start page stored blank
           {"", "   ", "about:blank"},
       }) {
    SCOPED_TRACE(c.commandLine + "|" + c.urlText);
    EXPECT_EQ(ChooseFirstAddress(c.commandLine, c.urlText), c.expected);
  }
}

TEST(MainWindow, LayoutArithmetic) {
  // Width loses 150 and height 710. The page height is 8290 less 1280 with these three bar
  // heights, and a window too small gives a negative height.
  EXPECT_EQ(Layout::PageAreaWidth(12000), 11850);
  EXPECT_EQ(Layout::PageAreaHeight(9000), 8290);
  EXPECT_EQ(Layout::PageHeight(8290, 345, 330, 555), 8290 - 1280);
  EXPECT_LT(Layout::PageAreaHeight(500), 0);
}

// A main window wired to doubles, with its settings file in a temporary folder.
struct Harness {
  TempDir dir;
  Journal journal;
  FakeWindow window;
  FakeComboBox url;
  FakeTabStrip strip;
  FakeViewSet views{&journal};
  FakeMessageBox messages;
  FakeTools tools;
  NoMenuImages images;
  NoAddresses addresses;
  FakeClock clock;
  BrowserState state;
  // The lambda captures this, so the title and URL come from whichever tab is active at the moment
  // of logging.
  ErrorLog log{dir / "Errores.Log", clock, [this] {
                 return PageInfo{views[state.tabs.ActiveIndex()].title, views[state.tabs.ActiveIndex()].url};
               }};
  MainWindow main{MainWindowParts{window, url, strip, views, messages, tools, images, addresses}, state, log,
                  SettingsFile(dir / "Opciones.Kst"), "errores@kestrun.example"};
  Harness() {
    strip.Attach(state.tabs);
    // Clicks reach the window's tab handling through onClick, just as a real strip click would.
    strip.onClick = [this](int p) { main.tabs().OnTabClicked(p); };
  }
  void Settings(const std::string& page, const std::string& popups) {
    // Both records are encoded and written one after the other as the whole file.
    WriteAll(dir / "Opciones.Kst",
             SettingsRecord::Make("PagInicio", page).Encode() + SettingsRecord::Make("Popups", popups).Encode());
  }
};

TEST(MainWindow, LoadWithoutSettingsOrCommandLine) {
  Harness h;
  // Load creates an empty settings file when none exists. It shows no message and leaves tab
  // selection off until the first activation.
  h.main.Load("");
  EXPECT_EQ(h.url.text, "about:blank");
  EXPECT_EQ(h.url.Items(), std::vector<std::string>{"about:blank"});
  EXPECT_EQ(h.views[0].url, "about:blank");
  EXPECT_TRUE(std::filesystem::exists(h.dir / "Opciones.Kst"));
  EXPECT_EQ(std::filesystem::file_size(h.dir / "Opciones.Kst"), 0u);
  EXPECT_FALSE(h.state.StartPage.has_value());
  EXPECT_EQ(h.state.popupPolicy, 0);
  EXPECT_TRUE(h.messages.shown.empty());
  EXPECT_TRUE(h.window.goPicture);
  EXPECT_EQ(h.main.tabs().tabSelectionEnabled, 0);
}

TEST(MainWindow, LoadWithStartPageAndCommandLine) {
  Harness h;
  h.Settings("  http://inicio.example/  ", "1");
  h.main.Load("");
  EXPECT_EQ(h.views[0].url, "http://inicio.example/");
  EXPECT_EQ(h.url.text, "http://inicio.example/");
  ASSERT_TRUE(h.state.StartPage.has_value());
  // The start page is held in a 1000-character field. Its first 22 characters are the address
  // trimmed of its spaces, which is also what the view is sent to.
  EXPECT_EQ(h.state.StartPage->size(), 1000u);
  EXPECT_EQ(h.state.StartPage->substr(0, 22), "http://inicio.example/");
  EXPECT_EQ(h.state.popupPolicy, 1);

  Harness c;
  c.Settings("http://inicio.example/", "0");
  // The command line goes untrimmed to the view and the URL text, but the item added to the list
  // is trimmed.
  c.main.Load(" http://cmd.example/ ");
  EXPECT_EQ(c.views[0].url, " http://cmd.example/ ");
  EXPECT_EQ(c.url.text, " http://cmd.example/ ");
  EXPECT_EQ(c.url.Items(), std::vector<std::string>{"http://cmd.example/"});
}

TEST(MainWindow, BadPopupsValueEndsTheLoadWithTwoMessages) {
  for (const char* value : {"abc", "99999"}) {
    SCOPED_TRACE(value);
    Harness h;
    h.Settings("http://inicio.example/", value);
    h.main.Load("http://cmd.example/");
    ASSERT_EQ(h.messages.shown.size(), 2u);
    // A non-numeric value reports a type mismatch, and an out-of-range number reports an overflow.
    const std::string expected = std::string(value) == "abc" ? "No coinciden los tipos" : "Desbordamiento";
    EXPECT_EQ(h.messages.shown[0].text, "Se ha producido el error :" + expected + " al cargar Kestrun Browser.");
    EXPECT_EQ(h.messages.shown[0].icon, MessageBox::Icon::Critical);
    EXPECT_EQ(h.messages.shown[0].title, "KestrunBrowser");
    EXPECT_EQ(h.messages.shown[1].text,
              "Kestrun Browser seguirá funcionado, aunque seguramente lo haga de forma erronea, consulte el error "
              "con el proveedor -> errores@kestrun.example");
    EXPECT_EQ(h.messages.shown[1].icon, MessageBox::Icon::Information);
    // The start page was handed over before the failure; the first address never was.
    EXPECT_EQ(h.url.text, "http://inicio.example/");
    // Load stopped after setting the URL text but before any navigation. The failure is shown in
    // messages and not written to the error log.
    EXPECT_EQ(h.views[0].url, "");
    EXPECT_FALSE(std::filesystem::exists(h.dir / "Errores.Log"));
  }
}

TEST(MainWindow, FirstActivationBlanksTheOtherNineOnce) {
  Harness h;
  h.main.Load("http://a.example/");
  h.journal.lines.clear();
  // First activation turns tab selection on, clears the first-activation flag and blanks views 1
  // to 9.
  h.main.OnActivated();
  EXPECT_EQ(h.main.tabs().tabSelectionEnabled, 1);
  EXPECT_EQ(h.main.FirstActivation(), 0);
  std::vector<std::string> expected;
  for (int i = 1; i < 10; ++i) expected.push_back("view" + std::to_string(i) + " navigate about:blank");
  EXPECT_EQ(h.journal.lines, expected);
  h.journal.lines.clear();
  h.main.OnActivated();
  EXPECT_TRUE(h.journal.lines.empty());
}

TEST(MainWindow, ResizeMovesOnlyTheActiveView) {
  Harness h;
  h.main.Load("");
  h.main.OnActivated();
  (void)h.state.tabs.SetActive(2);
  h.main.OnResized(15000, 10000);
  // Height 10000 loses 710 to give 9290, and the view loses a further 1280, matching the layout
  // figures above.
  EXPECT_EQ(h.window.pbWidth, 14850);
  EXPECT_EQ(h.window.pbHeight, 9290);
  EXPECT_EQ(h.views[2].width, 14850);
  EXPECT_EQ(h.views[2].height, 9290 - 1280);
  EXPECT_EQ(h.strip.width, 14850);
  EXPECT_EQ(h.views[0].width, 2625);  // keeps its earlier size

  // A tiny window: the negative sizes fail step by step, nothing else breaks.
  h.main.OnResized(100, 100);
  EXPECT_EQ(h.window.pbWidth, 14850);
}

TEST(MainWindow, ExitClosesOpenToolsInOrderThenTheWindow) {
  Harness h;
  h.tools.open = {ToolWindow::EventsViewer, ToolWindow::ObjectTree, ToolWindow::AttributeEditor};
  h.main.ExitProgram();
  // Tools close in a fixed order whatever order they were opened in, and the window closes last.
  EXPECT_EQ(h.tools.closedInOrder,
            (std::vector<ToolWindow>{ToolWindow::ObjectTree, ToolWindow::AttributeEditor, ToolWindow::EventsViewer}));
  EXPECT_TRUE(h.window.closed);
}

TEST(TabSet, Captions) {
  EXPECT_EQ(TabCaption(std::string(30, 'a')), std::string(30, 'a'));
  // A caption longer than 30 characters is cut to 28 and ".." is added, making 30 in all.
  EXPECT_EQ(TabCaption(std::string(31, 'a')), std::string(28, 'a') + "..");
  // Length is counted in characters, not bytes, so the two-byte letters do not cause a cut.
  EXPECT_EQ(TabCaption("ñandú ñandú ñandú ñandú ñandú!"), "ñandú ñandú ñandú ñandú ñandú!");  // 30 characters
  EXPECT_EQ(TabCaption(""), "");
  EXPECT_EQ(WindowCaption("Inicio"), "Kestrun Browser 3.1-Inicio");
}

TEST(TabSet, SelectionRule) {
  struct Case {
    int tabClickEnabled;
    int selected;
    int activeAfter;
    bool switched;
  };
  // Strip positions are one-based: clicking 3 makes tab index 2 active. With selection off nothing
  // switches, and clicking the already active first tab does not switch either.
  for (const auto& c : std::vector<Case>{{1, 3, 2, true}, {0, 3, 0, false}, {1, 1, 0, false}}) {
    SCOPED_TRACE(std::to_string(c.tabClickEnabled) + "/" + std::to_string(c.selected));
    Harness h;
    h.main.Load("http://a.example/");
    h.main.OnActivated();
    // Two tabs are appended so that strip positions 2 and 3 exist.
    for (int p = 2; p <= 3; ++p) ASSERT_TRUE(h.state.tabs.Append().ok());
    ASSERT_TRUE(h.views[2].Navigate("http://c.example/").ok());
    h.views[2].title = "Página C";
    h.main.tabs().tabSelectionEnabled = c.tabClickEnabled;
    // Setting the text to "typed" shows that the click overwrites it in every case, switch or not.
    h.url.text = "typed";
    h.journal.lines.clear();
    ASSERT_TRUE(h.strip.Click(c.selected).ok());
    EXPECT_EQ(h.state.tabs.ActiveIndex(), c.activeAfter);
    EXPECT_EQ(h.url.text, h.views[c.activeAfter].url);  // the address text is refreshed in every case
    if (c.switched) {
      EXPECT_EQ(h.views.FrontIndex(), 2);
      // A switch brings view2 to the front, focuses it and puts its title in the caption.
      EXPECT_EQ(h.journal.lines, (std::vector<std::string>{"view2 front", "view2 focus"}));
      EXPECT_EQ(h.window.caption, "Kestrun Browser 3.1-Página C");
    } else {
      EXPECT_TRUE(h.journal.lines.empty());
      EXPECT_EQ(h.window.caption, "Kestrun Browser 3");
    }
  }
}

TEST(TabSet, RetireAndCopyGeometry) {
  Harness h;
  h.views[0].left = 3000;
  h.views[0].top = 1230;
  h.views[0].width = 9000;
  h.views[0].height = 6000;
  h.journal.lines.clear();
  ASSERT_TRUE(h.main.tabs().CopyGeometry(0, 4).ok());
  // Geometry is copied in the order top, left, height, width.
  EXPECT_EQ(h.journal.lines,
            (std::vector<std::string>{"view4 top 1230", "view4 left 3000", "view4 height 6000", "view4 width 9000"}));
  h.journal.lines.clear();
  // Copying to view 0 does nothing and still succeeds.
  ASSERT_TRUE(h.main.tabs().CopyGeometry(4, 0).ok());  // view 0 never copies
  EXPECT_TRUE(h.journal.lines.empty());
  ASSERT_TRUE(h.main.tabs().RetireView(4).ok());
  // Retiring a view sends it back and then discards it.
  EXPECT_EQ(h.journal.lines, (std::vector<std::string>{"view4 back", "view4 discard"}));
}

}  // namespace
}  // namespace kst
