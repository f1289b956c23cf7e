/*
 * Exercises ObjectTree, which reads the active tab's document and lists its frames and elements as
 * view items, each with a key, a label and a parent index, then searches those labels. The Tree
 * fixture builds a fake page for tab 0, calls OnLoad, and reads back what the fake view holds.
 * Each test then calls OnActivated, OnRefresh or the search handlers in the order a window would.
 * The search keeps a position one past the last match; a rebuild keeps it and a refresh resets it.
 * The last test covers the placement and lowercasing helpers the search relies on.
 */
#include "tools/ObjectTree.h"

#include <gtest/gtest.h>

#include "doubles/DomDoubles.h"
#include "doubles/Doubles.h"
#include "doubles/ToolWindowDoubles.h"
#include "contracts/ToolSearch.h"

namespace kst {
namespace {

using namespace kst::test;

// The page of the example: a head holding a title T, a body holding a paragraph a with x.
FakeElement ExamplePage() {
  // Each element is given as tag, a second field shown after the tag in labels, text content and
  // children; the last entry here yields the label "P a=x".
  return {"HTML", "", "", {{"HEAD", "", "", {{"TITLE", "", "T", {}}}}, {"BODY", "", "", {{"P", "a", "x", {}}}}}};
}

// Members are built in declaration order, so the loop exists before the message box, and every
// dependency exists before the ObjectTree that is given them.
struct Tree {
  Journal journal;
  FakeViewSet views;
  FakeEventLoop loop;
  FakeMessageBox messages{&loop};
  TabModel tabs;
  std::shared_ptr<FakeDom> dom;
  FakeObjectTreeView view{&journal};
  ObjectTree tree{view, {views, tabs, messages, loop}};

  // Tab 0 gets the page's document before OnLoad runs.
  explicit Tree(const FakePageSpec& spec) : dom(MakePage(spec)) {
    views[0].document = FakeDom::Document(dom);
    tree.OnLoad();
  }
  std::vector<std::string> Keys() const {
    std::vector<std::string> out;
    // KeyOf gives the key of item i; the keys pin down the counter the walk assigns.
    for (std::size_t i = 0; i < view.items.size(); ++i) out.push_back(KeyOf(view.items, i));
    return out;
  }
  std::vector<std::string> Labels() const {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < view.items.size(); ++i) out.emplace_back(view.items.label(i));
    return out;
  }
  std::vector<int> Parents() const {
    std::vector<int> out;
    for (std::size_t i = 0; i < view.items.size(); ++i) out.push_back(view.items[i].parent);
    return out;
  }
  // Sets the box text and asks for the next match, as a person typing and searching would.
  void Search(const std::string& text) {
    view.search.text = text;
    tree.OnSearch();
  }
};

TEST(ObjectTree, PageWithoutFramesGivesKeysLabelsAndParents) {
  Tree t({"", ExamplePage(), {}});
  t.tree.OnActivated();
  // A label is the tag, a blank, the second field, and "=" plus the text only for an element
  // without children: TITLE gives "TITLE =T" while HEAD gives "HEAD ".
  EXPECT_EQ(t.Labels(), (std::vector<std::string>{"Frame ", "HTML ", "HEAD ", "TITLE =T", "BODY ", "P a=x"}));
  // The counter: +1 per item, +1 more each time a child's walk returns.
  EXPECT_EQ(t.Keys(), (std::vector<std::string>{"Frame1", "HTML01", "HEAD02", "TITLE03", "BODY06", "P07"}));
  // Counter traced for the keys: HTML 1, HEAD 2, TITLE 3, TITLE returns 4, HEAD returns 5, BODY 6,
  // P 7. Parents are item indices: HEAD and BODY point at HTML (1), TITLE at HEAD (2), P at BODY
  // (4), and the frame item has none (-1).
  EXPECT_EQ(t.Parents(), (std::vector<int>{-1, 0, 1, 2, 1, 4}));
  EXPECT_EQ(t.dom->treeReads, 1) << "the whole document in one read";
}

TEST(ObjectTree, WindowNameAndControlCharactersInContent) {
  Tree t({"principal", {"HTML", "", "", {{"BODY", "b", "", {{"PRE", "", "a\tb\r\nc\x01", {}}}}}}, {}});
  t.tree.OnActivated();
  // Control characters become blanks one for one: the tab, the carriage return, the line feed and
  // the 0x01 byte each give a space, so "a\tb\r\nc\x01" shows as "a b  c ". The window name fills
  // the frame's label.
  EXPECT_EQ(t.Labels(), (std::vector<std::string>{"Frame principal", "HTML ", "BODY b", "PRE =a b  c "}));
}

TEST(ObjectTree, FramesAreTopLevelItemsEachCountingFromOne) {
  FakeElement small{"HTML", "", "", {{"BODY", "", "", {}}}};
  // The top document holds a FRAMESET, which is not listed: only each frame's document is.
  Tree t({"", {"HTML", "", "", {{"FRAMESET", "", "", {}}}}, {{"izq", small}, {"der", small}}});
  t.tree.OnActivated();
  EXPECT_EQ(t.Labels(), (std::vector<std::string>{"Frame izq", "HTML ", "BODY =", "Frame der", "HTML ", "BODY ="}));
  // With frames, frame keys are their indices 0 and 1, and each frame's elements carry that index
  // before a counter that restarts at 1.
  EXPECT_EQ(t.Keys(), (std::vector<std::string>{"Frame0", "HTML01", "BODY02", "Frame1", "HTML11", "BODY12"}));
  EXPECT_EQ(t.Parents(), (std::vector<int>{-1, 0, 1, -1, 3, 4}));
}

TEST(ObjectTree, UnreadableFramesShowWhatTheyCan) {
  FakeElement small{"HTML", "", "", {}};
  // Frame 1's document is refused: its item stays, empty. Frame 2's name is unreadable: nothing.
  Tree t({"", small, {{"a", small}, {"b", std::nullopt}, {std::nullopt, small}, {"d", small}}});
  t.tree.OnActivated();
  EXPECT_EQ(t.Labels(), (std::vector<std::string>{"Frame a", "HTML =", "Frame b", "Frame d", "HTML ="}));
  // "Frame3" and "HTML31" keep frame 3's own index, so skipping frame 2 does not renumber the
  // frames after it.
  EXPECT_EQ(t.Keys(), (std::vector<std::string>{"Frame0", "HTML01", "Frame1", "Frame3", "HTML31"}));
  // A first frame that cannot be read makes the page count as one without frames.
  Tree first({"w", small, {{std::nullopt, small}, {"b", small}}});
  first.tree.OnActivated();
  // The single item takes the window name w and the page's own document; frame b is not listed.
  EXPECT_EQ(first.Labels(), (std::vector<std::string>{"Frame w", "HTML ="}));
  // A failed read of the whole tree leaves the item of its document alone.
  Tree failed({"", ExamplePage(), {}});
  // An automation failure, unlike the timeout in the next test, produces no message.
  failed.dom->failTreeRead = MakeFailure(err::kAutomation, "refused", "Documento");
  failed.tree.OnActivated();
  EXPECT_EQ(failed.Labels(), (std::vector<std::string>{"Frame "}));
  EXPECT_TRUE(failed.messages.shown.empty()) << "nothing is said of a read that failed";
}

TEST(ObjectTree, APageThatDoesNotAnswerIsSaidAndTheTreeComesBackOnRefresh) {
  // A timeout in either read is the failure that is reported to the person.
  const Failure noAnswer = MakeFailure(err::kTimeout, "no answer", "Documento");
  // The whole-tree read, then the page's document itself.
  Tree tree({"", ExamplePage(), {}});
  tree.dom->failTreeRead = noAnswer;
  Tree document({"", ExamplePage(), {}});
  document.views[0].documentFailure = noAnswer;
  // Both trees run the same steps: one exclamation message, then, with the failure cleared, a
  // refresh that rebuilds everything without a second message.
  for (Tree* t : {&tree, &document}) {
    SCOPED_TRACE(t == &tree ? "the whole-tree read" : "the page's document");
    t->tree.OnActivated();
    ASSERT_EQ(t->messages.shown.size(), 1u);
    EXPECT_EQ(t->messages.shown[0].text, "La página no responde: no se han podido leer sus objetos.");
    EXPECT_EQ(t->messages.shown[0].icon, MessageBox::Icon::Exclamation);
    EXPECT_FALSE(t->view.notice) << "the notice is gone before the message";
    t->dom->failTreeRead.reset();
    t->views[0].documentFailure.reset();
    t->tree.OnRefresh();
    // Six items: the frame plus the five elements of ExamplePage.
    EXPECT_EQ(t->Labels().size(), 6u);
    EXPECT_EQ(t->messages.shown.size(), 1u);
  }
  EXPECT_EQ(tree.Labels().front(), "Frame ");
}

TEST(ObjectTree, DeepTreeIsWalkedWithoutRecursion) {
  ElementTree chain;
  const int depth = 100000;
  // Each DIV gets the index of the one before as its parent, every one but the last gets 1 in the
  // third field, and only the last holds text, so the chain is 100000 levels deep.
  for (int i = 0; i < depth; ++i)
    chain.push_back({"DIV", "", i + 1 < depth ? 1 : 0, i - 1, i + 1 < depth ? "" : "fin"});
  TreeItems items;
  // Starts at element 0 with no parent item; a recursive walk this deep could exhaust the stack.
  AppendElementItems(chain, 0, -1, items);
  ASSERT_EQ(items.size(), static_cast<std::size_t>(depth));
  const std::size_t last = items.size() - 1;
  // No walk returns before the last item, so its counter equals its position plus one: "DIV0"
  // followed by 100000.
  EXPECT_EQ(KeyOf(items, last), "DIV0" + std::to_string(depth));
  EXPECT_EQ(items.label(last), "DIV =fin");
  EXPECT_EQ(items[last].parent, depth - 2);
}

TEST(ObjectTree, NoticeIsShownAndLetPaintBeforeTheWalk) {
  Tree t({"", ExamplePage(), {}});
  // Each event-loop pass writes "pass" into the same journal the view writes to, so their order
  // can be compared.
  t.loop.duringEvents = [&] { t.journal.Add("pass"); };
  int passesBefore = 0;
  // Records how many passes had run when the document was first read.
  t.dom->beforeRead = [&] {
    if (passesBefore == 0) passesBefore = t.loop.passes;
  };
  t.tree.OnActivated();
  EXPECT_EQ(t.journal.lines, (std::vector<std::string>{"pass", "notice shown", "items 6", "notice hidden"}));
  EXPECT_GE(passesBefore, 3) << "activation pass, then one before and one after showing the notice";
  EXPECT_EQ(t.loop.passes, 4);
}

TEST(ObjectTree, BuildReadsTheTabActiveAfterThePasses) {
  Tree t({"", ExamplePage(), {}});
  auto other = MakePage({"", {"HTML", "", "", {}}, {}});
  t.views[1].document = FakeDom::Document(other);
  ASSERT_TRUE(t.tabs.Append().ok());
  // Every pass switches the active tab to 1, so the build must pick its tab after the passes; it
  // shows the other page's lone "HTML =".
  t.loop.duringEvents = [&] { ASSERT_TRUE(t.tabs.SetActive(1).ok()); };
  t.tree.OnActivated();
  EXPECT_EQ(t.Labels(), (std::vector<std::string>{"Frame ", "HTML ="}));
}

TEST(ObjectTree, SearchWrapsAndTellsWhenNothingMatches) {
  // Labels: "Frame ", "HTML ", "HEAD ", "TITLE =T", "BODY ", "P a=x"
  struct Step {
    std::string text;
    int selected;  // item selected, -1: none
    bool message;
    int position;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  // The position is one past the selected item, and 0 after a miss; "d" matches HEAD and BODY in
  // turn, then wraps back to HEAD.
  const Case cases[] = {
      {"two matches then wrap", {{"d", 2, false, 3}, {"D", 4, false, 5}, {"d", 2, false, 3}}},
      {"case ignored, one match wraps to itself", {{"BoDy", 4, false, 5}, {"body", 4, false, 5}}},
      {"no match", {{"zzz", -1, true, 0}}},
      {"no match after the last item", {{"x", 5, false, 6}, {"zzz", -1, true, 0}}},
  };
  // A miss right after the last item, P at 5, still shows the message and resets the position to
  // 0.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Tree t({"", ExamplePage(), {}});
    t.tree.OnActivated();
    for (const Step& s : c.steps) {
      SCOPED_TRACE(s.text);
      t.view.selected.clear();
      t.messages.shown.clear();
      t.Search(s.text);
      if (s.selected >= 0) {
        ASSERT_EQ(t.view.selected, std::vector<int>{s.selected});
      } else {
        EXPECT_TRUE(t.view.selected.empty());
      }
      ASSERT_EQ(t.messages.shown.size(), s.message ? 1u : 0u);
      if (s.message) {
        EXPECT_EQ(t.messages.shown[0].text, "No se encuentran coincidencias");
      }
      EXPECT_EQ(t.tree.searchPosition(), s.position);
    }
  }
}

TEST(ObjectTree, SearchIgnoresTheCaseOfAccentedLettersToo) {
  // Labels: "Frame ", "HTML ", "P Árbol=ÑANDÚ y Kiwi"
  const std::pair<const char*, bool> cases[] = {
      {"árbol", true}, {"ÁRBOL", true}, {"ñandú y k", true},
      {"KIWI", true},  {"p á", true},   {"arbol", false},  // an accent is no case
  };
  for (const auto& [text, found] : cases) {
    Tree t({"", {"HTML", "", "", {{"P", "Árbol", "ÑANDÚ y Kiwi", {}}}}, {}});
    t.tree.OnActivated();
    t.Search(text);
    // Item 2 is the P element; a miss selects nothing and shows one message.
    EXPECT_EQ(t.view.selected, found ? std::vector<int>{2} : std::vector<int>{}) << text;
    EXPECT_EQ(t.messages.shown.size(), found ? 0u : 1u) << text;
  }
}

TEST(ObjectTree, SearchAfterARebuildWithFewerItemsStartsAtTheFirst) {
  FakeElement big{"HTML", "", "", {}};
  for (int i = 0; i < 600; ++i) big.children.push_back({"P", "p" + std::to_string(i), "", {}});
  Tree t({"", big, {}});
  t.tree.OnActivated();
  // The P children start at item 2, after the frame and HTML items, so p498 is item 500, and its
  // leaf label is exactly "P p498=".
  t.Search("P p498=");
  ASSERT_EQ(t.view.selected, std::vector<int>{500});
  FakeElement small{"HTML", "", "", {}};
  for (int i = 0; i < 98; ++i) small.children.push_back({"P", "q" + std::to_string(i), "", {}});
  // The new page gives 100 items, fewer than the kept position 501.
  t.dom->Replace({"", small, {}});
  t.tree.OnActivated();  // a rebuild keeps the position
  EXPECT_EQ(t.tree.searchPosition(), 501);
  t.view.selected.clear();
  t.Search("P q");
  // A position past the end makes the search start again at the first item, finding q0 at item 2.
  EXPECT_EQ(t.view.selected, std::vector<int>{2}) << "starts again at the first item";
  t.Search("nada");
  EXPECT_EQ(t.messages.shown.size(), 1u);
  t.tree.OnRefresh();
  EXPECT_EQ(t.tree.searchPosition(), 0);
}

TEST(ObjectTree, SearchTextsAreRememberedOnceEach) {
  Tree t({"", ExamplePage(), {}});
  t.tree.OnActivated();
  t.view.search.text = "body";
  // Entering the same text twice keeps it once, the list keeps case, so "BODY" is a second entry,
  // and the empty text is not kept.
  t.tree.OnSearchEnter();
  t.tree.OnSearchEnter();
  t.view.search.text = "BODY";
  t.tree.OnSearch();
  t.view.search.text = "";
  t.tree.OnSearch();
  EXPECT_EQ(t.view.search.list, (std::vector<std::string>{"body", "BODY"}));
}

TEST(ToolSearch, ContentMovesBelowTheButtonsOnlyWhenThereIsRoom) {
  // A second value equal to the third gives no placement, and a true fourth argument gives none
  // even when the second is far larger.
  EXPECT_FALSE(PlaceBelowButtons(5000, 345, 345, false));
  EXPECT_FALSE(PlaceBelowButtons(5000, 6000, 345, true));
  // One more than 345 gives a rectangle starting at 345, one unit high, across the full 5000
  // width.
  auto p = PlaceBelowButtons(5000, 346, 345, false);
  ASSERT_TRUE(p);
  EXPECT_EQ((std::vector<int>{p->left, p->top, p->width, p->height}), (std::vector<int>{0, 345, 5000, 1}));
  // Accented Latin, Greek and Cyrillic capitals are lowered as well as ASCII ones, which the
  // accented search above depends on.
  EXPECT_EQ(LowerUtf8("ÁRBOL Ñandú ΣΑ Д"), "árbol ñandú σα д");
}

}  // namespace
}  // namespace kst
