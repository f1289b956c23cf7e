/*
 * Tests PageEvents, which turns the web views' events into the window's load time, progress text,
 * tab and window captions, address bar and status log, plus the SearchBox query escaping. The
 * Events fixture wires fake controls, a TabSet and PageEvents over one BrowserState and one
 * ErrorLog in a temporary folder, so each test drives events by index and reads the fakes back.
 * Several tests use two views and check that only the tab on screen writes to the shared address
 * bar and caption, while any tab may update its own strip caption and the address list. Listener
 * tests check that subscriptions end independently and that a cancel answer reaches the caller.
 */
#include "nav/PageEvents.h"

#include <gtest/gtest.h>

#include "doubles/Doubles.h"
#include "nav/AddressBar.h"
#include "nav/SearchBox.h"
#include "unit/TempDir.h"

namespace kst {
namespace {

using namespace kst::test;

// Members are built in order: log needs dir and clock, tabs needs log, and events needs tabs and
// the controls, so reordering them would pass unbuilt objects.
struct Events {
  TempDir dir;
  FakeClock clock;
  FakeComboBox url;
  FakeTabStrip strip;
  FakeViewSet views;
  BrowserState state;
  FakeTextBox tiempo, eventos;
  FakeProgress progress;
  ErrorLog log{dir / "Errores.Log", clock, [] { return PageInfo{}; }};
  TabSet tabs{views, strip, url, state, log};
  PageEvents events{
      {.loadTime = tiempo, .statusBox = eventos, .progress = progress, .address = url}, tabs, views, state, clock, log};
  Events() {
    // Starts at 1; a later test checks it is still 1 after the selection handler has run.
    tabs.tabSelectionEnabled = 1;
    // The strip follows the tab model, so captions set through it land in strip.captions.
    strip.Attach(state.tabs);
  }
  const std::string& caption() const { return state.tabs.WindowCaption(); }
};

TEST(PageEvents, ProgressTable) {
  struct Case {
    std::int32_t p, m;
    std::string text;  // "" = unchanged
  };
  // The text is cleared before each call, so "" means the call left the box untouched: zero or
  // negative progress and 3 of 5 leave it, 0 of 0 gives "100 %", and the largest int32 on both
  // sides also gives "100 %".
  for (const auto& c : std::vector<Case>{{5000, 10000, "50 %"},
                                         {100, 10000, "1 %"},
                                         {50, 10000, "0 %"},
                                         {99, 10000, "0 %"},
                                         {1, 10000, "0 %"},
                                         {150, 10000, "2 %"},
                                         {250, 10000, "2 %"},
                                         {5000, 9999, "100 %"},
                                         {3, 5, ""},
                                         {5, 5, "100 %"},
                                         {10000, 10000, "100 %"},
                                         {0, 10000, ""},
                                         {-5, 10000, ""},
                                         {0, 0, "100 %"},
                                         {25, 250, "25 %"},
                                         {2147483647, 2147483647, "100 %"}}) {
    SCOPED_TRACE(std::to_string(c.p) + "/" + std::to_string(c.m));
    Events e;
    e.progress.text = "";
    // The cases 50, 150 and 250 of 10000 are 0.5, 1.5 and 2.5 percent, and they show as 0, 2 and
    // 2.
    e.events.ProgressChange(0, c.p, c.m);
    EXPECT_EQ(e.progress.text, c.text);
  }
  EXPECT_EQ(ProgressScale(10000), 10000);
  EXPECT_EQ(ProgressScale(9999), 1000);
  EXPECT_EQ(ProgressScale(250), 100);
  EXPECT_EQ(ProgressScale(9), 0);
}

TEST(PageEvents, UpdateProgressRoundsToEven) {
  Events e;
  for (auto [fraction, text] : std::vector<std::pair<float, std::string>>{
           {0.005f, "0 %"}, {0.015f, "2 %"}, {0.025f, "2 %"}, {0.5f, "50 %"}, {2.0f, "100 %"}}) {
    e.events.UpdateProgress(fraction);
    EXPECT_EQ(e.progress.text, text) << fraction;
  }
}

TEST(PageEvents, LoadTimeAndDocumentComplete) {
  Events e;
  // The load time shows dashes while the page loads; DocumentComplete reads the clock 3 seconds
  // later.
  e.events.BeforeNavigate2(0, "http://a/");
  EXPECT_EQ(e.tiempo.text, "--------");
  e.clock.now.second += 3;
  e.views[0].title = std::string(31, 't');
  e.views[0].url = "http://a/";
  e.url.text = "typed";
  e.events.DocumentComplete(0, "http://a/");
  EXPECT_EQ(e.tiempo.text, "Tiempo: 3''");
  // A 31-character title is cut to 28 characters plus ".." for the tab, while the window caption
  // keeps it whole after the fixed prefix.
  EXPECT_EQ(e.strip.captions[0], std::string(28, 't') + "..");
  EXPECT_EQ(e.caption(), "Kestrun Browser 3.1-" + std::string(31, 't'));
  EXPECT_EQ(e.url.text, "http://a/") << "the selection handler ran and refreshed the address";
  EXPECT_EQ(e.tabs.tabSelectionEnabled, 1);
}

TEST(PageEvents, ADeadWebProcessIsOneLineInTheErrorLog) {
  Events e;
  e.events.ProcessTerminated(1, "http://caida.example/");
  const std::string log = ReadAll(e.dir / "Errores.Log");
  EXPECT_NE(log.find(" Origen (webBrowser_ProcesoTerminado): http://caida.example/"), std::string::npos) << log;
  // One newline: the ended process is a single entry.
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1);
}

TEST(PageEvents, CompletionInAnotherTabChangesItsTabNotTheWindow) {
  Events e;
  ASSERT_TRUE(e.state.tabs.Append().ok());
  // The window caption names tab 0's page before tab 1 completes.
  e.tabs.SetWindowCaptionFor("Inicio");
  e.url.text = "typed";
  // Both views are marked silent, to see which one the completion clears.
  e.views[0].silent = e.views[1].silent = true;
  e.views[1].title = "Segunda";
  e.events.DocumentComplete(1, "");
  EXPECT_EQ(e.caption(), "Kestrun Browser 3.1-Inicio") << "the caption names the page on screen";
  EXPECT_EQ(e.strip.captions[1], "Segunda");
  EXPECT_EQ(e.url.text, "typed") << "no selection ran";
  EXPECT_EQ(e.state.tabs.ActiveIndex(), 0);
  // Only the completed view loses its silent mark.
  EXPECT_FALSE(e.views[1].silent);
  EXPECT_TRUE(e.views[0].silent);
}

// The features that follow a page (history, zoom, blocked windows, session) each listen on their own:
// one of them going, or a second one joining, leaves the others hearing.
TEST(PageEvents, EachListenerKeepsHearingWhileAnotherComesAndGoes) {
  Events e;
  std::vector<std::string> heard;
  // Each call registers three listeners and returns their subscriptions; they are heard while the
  // returned vector lives.
  auto listen = [&](const std::string& who) {
    std::vector<Subscription> held;
    held.push_back(e.events.OnNavigateComplete(
        [&heard, who](int, const std::string& url) { heard.push_back(who + " navigated " + url); }));
    held.push_back(
        e.events.OnDocumentComplete([&heard, who](int i) { heard.push_back(who + " complete " + std::to_string(i)); }));
    held.push_back(e.events.OnNewWindow([&heard, who](int i, bool& cancel) {
      heard.push_back(who + " new window " + std::to_string(i));
      // Keeps a true answer from an earlier listener, and zoom adds its own.
      cancel = cancel || who == "zoom";
    }));
    return held;
  };
  auto history = listen("history");
  e.events.NavigateComplete(0, "http://a/");
  {
    // zoom's subscriptions end at the closing brace.
    auto zoom = listen("zoom");
    e.events.NavigateComplete(0, "http://b/");
    bool cancel = false;
    e.events.NewWindow2(0, cancel);
    EXPECT_TRUE(cancel) << "a listener's answer reaches the engine";
  }
  // From here only history hears, so no one cancels new window 1.
  e.events.NavigateComplete(0, "http://c/");
  e.events.DocumentComplete(0, "http://c/");
  bool cancel = false;
  e.events.NewWindow2(1, cancel);
  EXPECT_FALSE(cancel);
  EXPECT_EQ(heard,
            (std::vector<std::string>{"history navigated http://a/", "history navigated http://b/",
                                      "zoom navigated http://b/", "history new window 0", "zoom new window 0",
                                      "history navigated http://c/", "history complete 0", "history new window 1"}));
}

// A page loading behind the selected tab cannot put its address, its title or its security state
// over the page on screen; its address still joins the list, and choosing its tab shows all three.
TEST(PageEvents, APageBehindTheSelectedTabLeavesTheAddressBarAndCaptionToTheShownPage) {
  Events e;
  ASSERT_TRUE(e.state.tabs.Append().ok());
  // View 0 is on screen; view 1 loads behind it with an insecure mark.
  e.views[0].url = e.url.text = "http://127.0.0.1/inicio.html";
  e.views[0].title = "Inicio de prueba";
  e.tabs.SetWindowCaptionFor("Inicio de prueba");
  e.views[1].url = "http://banco.example/page2.html";
  e.views[1].title = "Banco";
  e.views[1].insecure = true;

  e.events.NavigateComplete(1, e.views[1].url);
  e.events.TitleChange(1, "Banco");
  e.events.DocumentComplete(1, e.views[1].url);
  // After all three events from view 1, the bar, its mark and the window caption still show view
  // 0, while the list and tab 1's caption take view 1's.
  EXPECT_EQ(e.url.text, "http://127.0.0.1/inicio.html");
  EXPECT_FALSE(e.url.insecure);
  EXPECT_EQ(e.caption(), "Kestrun Browser 3.1-Inicio de prueba");
  EXPECT_EQ(e.url.Items(), std::vector<std::string>{"http://banco.example/page2.html"});
  EXPECT_EQ(e.strip.captions[1], "Banco");

  // OnTabClicked(2) brings view 1 forward with its address, mark and title.
  e.tabs.OnTabClicked(2);
  EXPECT_EQ(e.url.text, "http://banco.example/page2.html");
  EXPECT_TRUE(e.url.insecure);
  EXPECT_EQ(e.caption(), "Kestrun Browser 3.1-Banco");

  // A right click on a tab makes its view active before selecting it: the mark follows all the same.
  ASSERT_TRUE(e.state.tabs.SetActive(0).ok());
  // With view 0 made active first, SelectTab(1) shows view 0's address and clears the insecure
  // mark.
  ASSERT_TRUE(e.tabs.SelectTab(1).ok());
  EXPECT_EQ(e.url.text, "http://127.0.0.1/inicio.html");
  EXPECT_FALSE(e.url.insecure);
}

TEST(PageEvents, TitleChangeRules) {
  Events e;
  // The listed address has blanks around it and still matches the same address without them.
  e.url.AddItem(" http://a.example/ ");
  // A nonzero count makes it visible when the status log is emptied.
  e.state.statusTextCount = 7;
  // Empty title: nothing happens.
  e.views[0].url = "http://b.example/";
  e.views[0].title = "";
  e.events.TitleChange(0, "");
  EXPECT_EQ(e.url.ListCount(), 1);
  EXPECT_EQ(e.state.statusTextCount, 7);
  // Address already listed (apart from blanks): text follows, nothing added, log emptied.
  e.views[0].url = "http://a.example/";
  e.views[0].title = "A";
  e.events.TitleChange(0, "");
  EXPECT_EQ(e.url.ListCount(), 1);
  EXPECT_EQ(e.url.text, "http://a.example/");
  EXPECT_EQ(e.state.statusTextCount, 0);
  // A short address (12 characters or fewer) is listed but leaves the text alone.
  e.views[2].url = "about:blank";
  e.views[2].title = "about:blank";
  e.events.TitleChange(2, "");
  EXPECT_EQ(e.url.text, "http://a.example/");
  EXPECT_EQ(e.url.ListCount(), 2);
}

// A person who selected the address to type over it keeps it while the keyboard stays in the bar.
TEST(PageEvents, TitleChangeLeavesAnAddressThePersonSelectedUntilTheBarLosesTheKeyboard) {
  Events e;
  AddressBar bar{e.url, e.views, e.state, e.log};
  e.url.text = "http://a.example/events.html";
  e.views[0].url = "http://a.example/events.html";
  e.views[0].title = "Eventos";
  // The bar has the keyboard and the person selected its text, so a title change must not
  // overwrite it.
  bar.OnFocusChanged(true);
  bar.OnSelectedByPerson();
  e.url.text = "http://a.example/events.html#seleccionado";  // stands for the selection kept as it is
  e.events.TitleChange(0, "");
  EXPECT_EQ(e.url.text, "http://a.example/events.html#seleccionado");
  bar.OnFocusChanged(false);
  e.events.TitleChange(0, "");
  EXPECT_EQ(e.url.text, "http://a.example/events.html") << "once the bar lost the keyboard";

  // A selection made by a click while the keyboard was elsewhere holds nothing.
  bar.OnSelectedByPerson();
  e.url.text = "otro";
  e.events.TitleChange(0, "");
  EXPECT_EQ(e.url.text, "http://a.example/events.html");

  // Navigating gives the bar back to the page.
  bar.OnFocusChanged(true);
  bar.OnSelectedByPerson();
  // A key down of 13 on the bar ends the hold, so the next title change restores the page's
  // address.
  bar.OnKeyDown(13);
  e.url.text = "escrito";
  e.events.TitleChange(0, "");
  EXPECT_EQ(e.url.text, "http://a.example/events.html");
}

TEST(PageEvents, StatusTextLogWrapsAndSkipsBlanks) {
  Events e;
  // A blank status is shown in the box and its tip but is not counted in the log.
  e.events.StatusTextChange(0, "   ");
  EXPECT_EQ(e.eventos.text, "   ");
  EXPECT_EQ(e.eventos.tip, "   ");
  EXPECT_EQ(e.state.statusTextCount, 0);
  // 5000 entries fill the log, at indices 0 to 4999.
  for (int i = 0; i < 5000; ++i) e.events.StatusTextChange(1, std::string("t").append(std::to_string(i)));
  EXPECT_EQ(e.state.statusTextCount, 5000);
  EXPECT_EQ(e.state.statusTexts[4999], "t4999");
  // The next entry starts over at slot 0 with a count of 1, and the slot at 5000 stays empty.
  e.events.StatusTextChange(1, "otra");
  EXPECT_EQ(e.state.statusTextCount, 1);
  EXPECT_EQ(e.state.statusTexts[0], "otra");
  EXPECT_EQ(e.state.statusTexts[5000], "");
}

TEST(SearchBox, EscapingAndAddresses) {
  struct Case {
    std::string words, escaped;
    bool utf8;
  };
  // With utf8 false, a character outside the kept set (letters, digits and x/y@z_*-.) becomes %XX
  // of its single byte; "日本" has no single-byte form, so it is written as its UTF-8 bytes and utf8
  // becomes true.
  for (const auto& c : std::vector<Case>{{"año 5", "a%F1o%205", false},
                                         {"a&b=c", "a%26b%3Dc", false},
                                         {"50%", "50%25", false},
                                         {"C++", "C%2B%2B", false},  // a bare "+" reads as a blank
                                         {"\tA", "%09A", false},     // "%9A" would be another character
                                         {"\x01", "%01", false},
                                         {"x/y@z_*-.", "x/y@z_*-.", false},
                                         {"", "", false},
                                         {"€", "%80", false},
                                         {"日本", "%E6%97%A5%E6%9C%AC", true}}) {
    SCOPED_TRACE(c.words);
    auto q = EscapeQuery(c.words);
    EXPECT_EQ(q.text, c.escaped);
    EXPECT_EQ(q.utf8, c.utf8);
  }
  // With false, the Spanish form puts hl=es first and lr=lang_es last; true gives the English form
  // with an empty lr; ie follows the query's utf8 flag.
  EXPECT_EQ(SearchAddress("www.google.com", EscapeQuery(""), false),
            "https://www.google.com/search?hl=es&ie=ISO-8859-1&q=&lr=lang_es");
  EXPECT_EQ(SearchAddress("www.google.com", EscapeQuery(""), true),
            "https://www.google.com/search?hl=en&lr=&ie=ISO-8859-1&q=");
  EXPECT_EQ(SearchAddress("h", EscapeQuery("日"), true), "https://h/search?hl=en&lr=&ie=UTF-8&q=%E6%97%A5");

  FakeViewSet views;
  BrowserState state;
  (void)state.tabs.SetActive(1);
  SearchBox box(views, state, "h");
  box.OnTextChanged("año");
  // A key press of 65 does not search; only 13 does.
  box.OnKeyPress(65, false);
  EXPECT_EQ(views[1].url, "");
  box.OnKeyPress(13, false);
  EXPECT_EQ(views[1].url, "https://h/search?hl=es&ie=ISO-8859-1&q=a%F1o&lr=lang_es");
  box.OnSearchButton(true);  // switching the language needs no new escaping
  EXPECT_EQ(views[1].url, "https://h/search?hl=en&lr=&ie=ISO-8859-1&q=a%F1o");
}

}  // namespace
}  // namespace kst
