// The keys every browser has: their table against the menu's, the way a key press finds its
// command, the help's lines; and the logic behind the commands only keys reach.
#include "shell/BrowserKeys.h"

#include <gtest/gtest.h>

#include <set>

#include "doubles/Doubles.h"
#include "nav/PageKeys.h"
#include "nav/PageZoom.h"

namespace kst {
namespace {

using namespace kst::test;

// The menu writes "Ctrl+A", the key table "Ctrl+a": one spelling to compare them.
std::string Lower(std::string s) {
  // Lowercases the last character only when it is an ASCII capital right after '+'. "Ctrl+A"
  // becomes "Ctrl+a", while "Ctrl+F5" and "Shift+Tab" stay as they are.
  if (s.size() >= 2 && s[s.size() - 2] == '+' && s.back() >= 'A' && s.back() <= 'Z')
    s.back() = static_cast<char>(s.back() - 'A' + 'a');
  return s;
}

// Each key row must avoid every menu shortcut, appear once, name a command below kCommandCount
// that does not open a menu, and equal ChordOf rebuilt from its own modifiers and final key, which
// fixes the modifier order.
TEST(BrowserKeys, NoKeyOfTheMenuIsTakenAndEveryRowIsACommandOnce) {
  std::set<std::string> menuKeys;
  for (const MenuEntry& e : MainMenuTable())
    if (!e.shortcut.empty()) menuKeys.insert(Lower(e.shortcut));
  // Without a match here the checks below would pass by finding nothing.
  ASSERT_TRUE(menuKeys.count("Ctrl+a"));  // the spelling matches
  std::set<std::string> seen;
  for (const BrowserKey& k : BrowserKeyTable()) {
    SCOPED_TRACE(k.chord);
    EXPECT_FALSE(menuKeys.count(k.chord)) << "a key of the menu";
    EXPECT_TRUE(seen.insert(k.chord).second) << "twice";
    EXPECT_FALSE(OpensMenu(k.id));
    EXPECT_LT(static_cast<int>(k.id), kCommandCount);
    // The modifiers come in one order, so that a key press finds the row.
    EXPECT_EQ(k.chord, ChordOf(k.chord.find("Ctrl+") != std::string::npos, k.chord.find("Shift+") != std::string::npos,
                               k.chord.find("Alt+") != std::string::npos, k.chord.substr(k.chord.rfind('+') + 1)));
  }
}

// inPage tells whether the page has focus. Escape maps to Stop only there, while Ctrl+f works from
// the address bar too. A missing id leaves the key to the menu or the focused box.
TEST(BrowserKeys, AKeyPressFindsItsCommand) {
  struct Case {
    bool ctrl, shift, alt;
    const char* key;
    bool inPage;
    std::optional<CommandId> id;
    const char* why = "";
  };
  using C = CommandId;
  const Case cases[] = {
      {true, false, false, "l", false, C::FocusAddress},
      {false, false, false, "F6", true, C::FocusAddress},
      {true, false, false, "t", false, C::NewBlankPage},
      {true, false, false, "w", true, C::CloseTab},
      {true, false, false, "Tab", true, C::NextTab},
      {true, true, false, "Tab", true, C::PreviousTab},
      {true, false, false, "Page_Up", false, C::PreviousTab},
      {false, false, true, "9", false, C::SelectLastTab},
      {false, false, true, "3", false, C::SelectTab3},
      {true, true, false, "r", false, C::RefreshBypassingCache},
      {true, false, false, "F5", false, C::RefreshBypassingCache},
      {false, false, true, "Left", true, C::Back},
      {false, false, false, "Escape", true, C::Stop},
      {false, false, false, "Escape", false, std::nullopt, "Escape in a box of the window is the box's"},
      {true, true, false, "plus", true, C::ZoomIn, "plus needs Shift on some layouts"},
      {true, false, false, "plus", true, C::ZoomIn},
      {true, false, false, "0", true, C::ZoomReset},
      {false, false, false, "F12", true, C::WebInspector},
      {true, false, false, "f", false, C::FindText, "from the address bar too"},
      {true, false, false, "a", true, std::nullopt, "the menu's Abrir"},
      {true, false, false, "n", true, std::nullopt, "the menu's Página en blanco"},
      {false, false, false, "Left", true, std::nullopt, "a text box's arrow"},
      {true, false, false, "Left", true, std::nullopt, "a text box's word step"},
      {false, true, false, "Home", true, std::nullopt, "a text box's selection"},
      {false, false, true, "d", true, std::nullopt, "the access key of A&delante"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ChordOf(c.ctrl, c.shift, c.alt, c.key) + " " + c.why);
    EXPECT_EQ(CommandForKey(c.ctrl, c.shift, c.alt, c.key, c.inPage), c.id);
  }
}

// Every help line needs keys, and the joined text must contain each Spanish spelling. ShownChord
// turns Shift into Mayús and uppercases the letter.
TEST(BrowserKeys, TheHelpNamesEveryKeyInSpanish) {
  const auto lines = KeyHelp();
  std::string all;
  for (const auto& l : lines) {
    EXPECT_FALSE(l.keys.empty()) << l.what;
    all += l.keys + "\n";
  }
  for (const char* shown : {"Ctrl+L, F6", "Ctrl+N, Ctrl+T", "Ctrl+F1, Ctrl+W", "Ctrl+Mayús+Tab", "Ctrl+RePág",
                            "Alt+Izquierda", "Esc", "Ctrl++", "Ctrl+Mayús+I, F12", "Ctrl+U", "Alt+9"})
    EXPECT_NE(all.find(shown), std::string::npos) << shown;
  EXPECT_EQ(ShownChord("Ctrl+Shift+r"), "Ctrl+Mayús+R");
}

// The indicator starts hidden, so the tests see whether zoom shows it.
struct ZoomWorld {
  FakeViewSet views;
  BrowserState state;
  FakeTextBox indicator;
  PageZoom zoom{views, state, indicator};
  CommandRegistry registry;
  ZoomWorld() {
    indicator.visible = false;
    zoom.RegisterCommands(registry);
  }
};

// Steps stop at 30 and 300. A level between steps moves to the neighbour in the given direction:
// 125 goes up to 133 or down to 120.
TEST(PageZoom, StepsGoThroughTheListAndStopAtItsEnds) {
  struct Case {
    int from, direction, to;
  };
  const Case cases[] = {
      {100, 1, 110}, {110, 1, 120},  {120, 1, 133}, {133, 1, 150}, {240, 1, 300}, {300, 1, 300},
      {100, -1, 90}, {90, -1, 80},   {80, -1, 67},  {67, -1, 50},  {50, -1, 30},  {30, -1, 30},
      {125, 1, 133}, {125, -1, 120}, {250, 0, 100},  // a level between steps goes to the nearest one
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " " + std::to_string(c.direction));
    EXPECT_EQ(PageZoom::NextStep(c.from, c.direction), c.to);
  }
}

// Two ZoomIn from 100 give 110 and then 120, shown as "120 %". The same host with other case and
// no port in tab 1 opens at 120. Another site opens at 100 and the indicator hides.
TEST(PageZoom, EachSiteKeepsItsLevelAndTheIndicatorFollowsTheSelectedTab) {
  ZoomWorld w;
  w.views[0].url = "http://Uno.example:8080/a.html";
  ASSERT_TRUE(w.registry.Run(CommandId::ZoomIn));
  ASSERT_TRUE(w.registry.Run(CommandId::ZoomIn));
  EXPECT_EQ(w.views[0].zoom, 120);
  EXPECT_TRUE(w.indicator.visible);
  EXPECT_EQ(w.indicator.text, "120 %");

  // Another page of the same site, in another tab, opens at its level; another site at 100.
  w.zoom.OnNavigateComplete(1, "http://uno.example/b.html");
  EXPECT_EQ(w.views[1].zoom, 120);
  w.views[0].url = "http://dos.example/";
  w.zoom.OnNavigateComplete(0, "http://dos.example/");
  EXPECT_EQ(w.views[0].zoom, 100);
  EXPECT_FALSE(w.indicator.visible);

  // Selecting the zoomed tab shows its level.
  ASSERT_TRUE(w.state.tabs.Append().ok());
  ASSERT_TRUE(w.state.tabs.SetActive(1).ok());
  EXPECT_TRUE(w.indicator.visible);
  EXPECT_EQ(w.indicator.text, "120 %");

  // Back to 100 forgets the site.
  w.views[1].url = "http://uno.example/b.html";
  // Resetting to 100 drops the site, so LevelFor reports the default and the indicator hides.
  ASSERT_TRUE(w.registry.Run(CommandId::ZoomReset));
  EXPECT_EQ(w.zoom.LevelFor("uno.example"), 100);
  EXPECT_FALSE(w.indicator.visible);
}

// The site is the lowercased host with user info, port, path, query and fragment removed. A
// bracketed IPv6 host keeps its brackets, and about: and file: addresses yield "".
TEST(PageZoom, TheSiteIsTheHostWithoutPortOrCase) {
  EXPECT_EQ(PageZoom::SiteOf("http://Uno.Example:81/x?y#z"), "uno.example");
  EXPECT_EQ(PageZoom::SiteOf("https://user:pw@uno.example/"), "uno.example");
  EXPECT_EQ(PageZoom::SiteOf("http://[::1]:8080/"), "[::1]");
  EXPECT_EQ(PageZoom::SiteOf("about:blank"), "");
  EXPECT_EQ(PageZoom::SiteOf("file:///tmp/a.html"), "");
}

// FocusAddress selects the whole text, non-ASCII letters included.
TEST(PageKeys, TheAddressBarTakesTheFocusWithItsTextSelected) {
  FakeComboBox address;
  FakeViewSet views;
  BrowserState state;
  PageKeys keys(address, views, state);
  address.SetText("http://ñandú.example/");
  keys.FocusAddress();
  EXPECT_EQ(address.Selected(), "http://ñandú.example/");
}

}  // namespace
}  // namespace kst
