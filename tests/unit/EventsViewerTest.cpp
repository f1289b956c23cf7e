#include "tools/EventsViewer.h"

#include <gtest/gtest.h>

#include "doubles/AttributeEditorDoubles.h"
#include "nav/PageEvents.h"
#include "unit/TempDir.h"

namespace kst {
namespace {

using namespace kst::test;

// The viewer over the log the page events keep, fed through the real status-text handler.
struct Viewer {
  TempDir dir;
  FakeClock clock;
  FakeComboBox url;
  FakeTabStrip strip;
  FakeViewSet views;
  BrowserState state;
  FakeTextBox loadTime, status;
  FakeProgress progress;
  ErrorLog log{dir / "Errores.Log", clock, [] { return PageInfo{}; }};
  TabSet tabs{views, strip, url, state, log};
  PageEvents events{{.loadTime = loadTime, .statusBox = status, .progress = progress, .address = url},
                    tabs,
                    views,
                    state,
                    clock,
                    log};
  FakeMessageBox messages;
  FakeEventsViewerView view;
  EventsViewer viewer{view, state, messages};

  void Report(const std::vector<std::string>& texts) {
    for (const auto& t : texts) events.StatusTextChange(0, t);
  }
  void Search(const std::string& text) {
    view.search.text = text;
    viewer.OnSearch();
  }
};

TEST(EventsViewer, SnapshotOfTheLogWithItsWrapAndRefresh) {
  Viewer v;
  v.Report({"  ", "", " Conectando ", "Listo"});
  v.viewer.OnLoad();
  EXPECT_EQ(v.view.caption, kEventsViewerCaption);
  // Blank texts never enter the log; surrounding spaces stay.
  EXPECT_EQ(v.view.items, (std::vector<std::string>{" Conectando ", "Listo"}));

  // A snapshot: texts that arrive later show only after a refresh.
  v.Report({"http://a/1.png"});
  EXPECT_EQ(v.view.ItemCount(), 2);
  v.viewer.OnRefresh();
  EXPECT_EQ(v.view.ItemCount(), 3);

  // 5000 texts fill the log; the next one starts it again at slot 0.
  for (int i = 3; i < 5000; ++i) v.events.StatusTextChange(0, "t" + std::to_string(i));
  v.viewer.OnRefresh();
  ASSERT_EQ(v.view.ItemCount(), 5000);
  EXPECT_EQ(v.view.items.back(), "t4999");
  v.Report({"después de la vuelta"});
  v.viewer.OnRefresh();
  EXPECT_EQ(v.view.items, std::vector<std::string>{"después de la vuelta"});
  EXPECT_EQ(v.state.statusTexts[5000], "");  // slot 5000 is never written

  // A new title empties it.
  v.views[0].title = "Página";
  v.events.TitleChange(0, "Página");
  v.viewer.OnRefresh();
  EXPECT_TRUE(v.view.items.empty());
  v.Search("x");
  ASSERT_EQ(v.messages.shown.size(), 1u);
  EXPECT_EQ(v.messages.shown[0].text, kNothingFoundMessage);
  EXPECT_EQ(v.messages.shown[0].icon, MessageBox::Icon::None);
  EXPECT_EQ(v.messages.shown[0].title, kApplicationTitle);
}

TEST(EventsViewer, SearchSelectsEachMatchInTurnAndWraps) {
  struct Step {
    std::string text;
    int selected;  // 0-based item selected afterwards, -1: none
    bool message;
  };
  struct Case {
    const char* name;
    std::vector<std::string> items;
    std::vector<Step> steps;
  };
  const std::vector<Case> cases = {
      {"two matches, then wrap without a message",
       {"Abriendo", "Conectado a http://A", "listo", "http://a/b.css"},
       {{"HTTP://A", 1, false}, {"http://a", 3, false}, {"http://a", 1, false}}},
      {"one match found again and again", {"uno", "dos"}, {{"DOS", 1, false}, {"dos", 1, false}}},
      {"capitals find accented lower case", {"árbol", "CANCIÓN"}, {{"ÁRBOL", 0, false}, {"canción", 1, false}}},
      {"after a hit on the last item, a text nothing contains", {"a", "b"}, {{"b", 1, false}, {"zzz", 1, true}}},
      {"no match", {"a"}, {{"q", -1, true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Viewer v;
    v.Report(c.items);
    v.viewer.OnLoad();
    for (const Step& s : c.steps) {
      SCOPED_TRACE(s.text);
      const std::size_t before = v.messages.shown.size();
      v.Search(s.text);
      EXPECT_EQ(v.view.selected, s.selected);
      EXPECT_EQ(v.messages.shown.size() - before, s.message ? 1u : 0u);
    }
  }
}

TEST(EventsViewer, SearchRemembersTextsAndStartsAgainAfterARefresh) {
  Viewer v;
  v.Report({"a1", "a2", "a3"});
  v.viewer.OnLoad();
  v.Search("a");
  v.Search("a");
  EXPECT_EQ(v.view.selected, 1);
  EXPECT_EQ(v.view.focus, (std::vector<std::string>{"list", "search", "list", "search"}));
  v.viewer.OnSearchKeyDown(13);  // Enter
  EXPECT_EQ(v.view.selected, 2);
  v.viewer.OnSearchKeyDown(65);  // any other key does nothing
  EXPECT_EQ(v.view.selected, 2);
  EXPECT_EQ(v.view.search.list, std::vector<std::string>{"a"});  // once, however often searched
  v.view.search.text = "";
  v.viewer.OnSearch();  // an empty text is not remembered; it matches every item
  EXPECT_EQ(v.view.search.list.size(), 1u);
  EXPECT_EQ(v.view.selected, 0);
  // A refresh starts the next search at the first item; so does a list that shrank below the position.
  v.Search("a");
  EXPECT_EQ(v.view.selected, 1);
  v.viewer.OnRefresh();
  v.Search("a");
  EXPECT_EQ(v.view.selected, 0);
  v.Search("a");
  v.Search("a");
  EXPECT_EQ(v.viewer.searchPosition(), 3);
  v.view.items = {"a"};
  v.Search("a");
  EXPECT_EQ(v.view.selected, 0);
}

// "Seguir": the list follows the log, one update per pass of the event loop (the window runs
// OnUpdateDue when the view's scheduled update comes).
TEST(EventsViewer, FollowingShowsNewTextsAsTheyArriveAndAPageChangeEmptiesTheList) {
  Viewer v;
  v.Report({"antes"});
  v.viewer.OnLoad();
  v.Report({"mientras estaba cerrada"});
  EXPECT_FALSE(v.viewer.following());  // off by default

  // Switching on reads the log once, so nothing that arrived meanwhile is missed.
  v.viewer.OnFollowChanged(true);
  EXPECT_EQ(v.view.items, (std::vector<std::string>{"antes", "mientras estaba cerrada"}));

  // A burst of texts asks for one update and reaches the list in one append, in order.
  const int appends = v.view.appends;
  v.Report({"http://a/1.png", "   ", "http://a/2.png", "Listo"});
  EXPECT_EQ(v.view.updatesAsked, 1);
  EXPECT_EQ(v.view.ItemCount(), 2);  // nothing before the update runs
  v.viewer.OnUpdateDue();
  EXPECT_EQ(v.view.appends, appends + 1);
  EXPECT_EQ(v.view.items, (std::vector<std::string>{"antes", "mientras estaba cerrada", "http://a/1.png",
                                                    "http://a/2.png", "Listo"}));
  v.Report({"otra"});
  EXPECT_EQ(v.view.updatesAsked, 2);
  v.viewer.OnUpdateDue();
  EXPECT_EQ(v.view.items.back(), "otra");

  // A new title empties the list as it empties the log; what follows fills it again, and the
  // search starts at the first item of the new list.
  v.Search("otra");
  EXPECT_EQ(v.viewer.searchPosition(), 6);
  v.views[0].title = "Otra página";
  v.events.TitleChange(0, "Otra página");
  v.viewer.OnUpdateDue();
  EXPECT_TRUE(v.view.items.empty());
  v.Report({"nueva 1", "otra 2", "otra 3", "nueva 4", "nueva 5", "otra 6", "otra 7"});
  v.viewer.OnUpdateDue();
  EXPECT_EQ(v.view.ItemCount(), 7);
  v.Search("otra");
  EXPECT_EQ(v.view.selected, 1);
  // A title change and new texts within one pass: the list holds the new texts only.
  v.events.TitleChange(0, "Tercera");
  v.Report({"tercera"});
  v.viewer.OnUpdateDue();
  EXPECT_EQ(v.view.items, std::vector<std::string>{"tercera"});
  EXPECT_EQ(v.viewer.searchPosition(), 0);

  // Off: a snapshot again; a late scheduled update changes nothing.
  v.Report({"pendiente"});
  v.viewer.OnFollowChanged(false);
  v.viewer.OnUpdateDue();
  v.Report({"después"});
  v.viewer.OnUpdateDue();
  EXPECT_EQ(v.view.items, std::vector<std::string>{"tercera"});
  EXPECT_EQ(v.state.statusTextsChanged.size(), 0u);
  v.viewer.OnRefresh();
  EXPECT_EQ(v.view.items, (std::vector<std::string>{"tercera", "pendiente", "después"}));
}

TEST(EventsViewer, AFollowingListHoldsWhatTheLogHoldsAcrossItsWrap) {
  Viewer v;
  v.viewer.OnLoad();
  v.viewer.OnFollowChanged(true);
  for (int i = 0; i < 4990; ++i) v.events.StatusTextChange(0, "t" + std::to_string(i));
  v.viewer.OnUpdateDue();
  ASSERT_EQ(v.view.ItemCount(), 4990);
  v.Search("t4989");
  EXPECT_EQ(v.viewer.searchPosition(), 4990);

  // The log wraps within one pass: the list keeps what a refresh would show, the texts after the wrap.
  for (int i = 4990; i < 5003; ++i) v.events.StatusTextChange(0, "t" + std::to_string(i));
  v.viewer.OnUpdateDue();
  EXPECT_EQ(v.view.items, (std::vector<std::string>{"t5000", "t5001", "t5002"}));
  EXPECT_EQ(v.viewer.searchPosition(), 0);
  v.Search("T500");
  EXPECT_EQ(v.view.selected, 0);
  v.Search("T500");
  EXPECT_EQ(v.view.selected, 1);

  // Updated after every text, the list reaches the 5000 the log holds, then starts again.
  Viewer w;
  w.viewer.OnLoad();
  w.viewer.OnFollowChanged(true);
  for (int i = 0; i < 5001; ++i) {
    w.events.StatusTextChange(0, "u" + std::to_string(i));
    w.viewer.OnUpdateDue();
    if (i == 4999) {
      ASSERT_EQ(w.view.ItemCount(), 5000);
      EXPECT_EQ(w.view.items.back(), "u4999");
    }
  }
  EXPECT_EQ(w.view.items, std::vector<std::string>{"u5000"});
  w.viewer.OnRefresh();
  EXPECT_EQ(w.view.items, std::vector<std::string>{"u5000"});
}

TEST(EventsViewer, ResizeGivesTheListTheWholeWindowBelowTheButtons) {
  Viewer v;
  v.viewer.OnResize(6000, 5000, false);
  EXPECT_EQ(v.view.listPlace, (std::vector<int>{0, 345, 6000, 4655}));
  v.view.listPlace.clear();
  v.viewer.OnResize(6000, 345, false);  // no room left
  v.viewer.OnResize(6000, 5000, true);  // minimized
  EXPECT_TRUE(v.view.listPlace.empty());
}

}  // namespace
}  // namespace kst
