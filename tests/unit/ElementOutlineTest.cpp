// The developer tools point at the element they stand for: the element tree outlines the selected
// item's element, the attribute editor the element a command found, and each takes the outline
// away when it no longer points there.
#include <gtest/gtest.h>

#include "doubles/AttributeEditorDoubles.h"
#include "doubles/DomDoubles.h"
#include "doubles/Doubles.h"
#include "doubles/ToolWindowDoubles.h"
#include "tools/AttributeEditor.h"
#include "tools/ObjectTree.h"

namespace kst {
namespace {

using namespace kst::test;
using Calls = std::vector<std::string>;

struct Tree {
  FakeViewSet views;
  FakeEventLoop loop;
  FakeMessageBox messages{&loop};
  TabModel tabs;
  std::shared_ptr<FakeDom> dom;
  Journal journal;
  FakeObjectTreeView view{&journal};
  RecordingOutline outline;
  ObjectTree tree{view, {views, tabs, messages, loop, &outline}};

  explicit Tree(const FakePageSpec& spec) : dom(MakePage(spec)) {
    views[0].document = FakeDom::Document(dom);
    tree.OnLoad();
    tree.OnActivated();
    outline.calls.clear();
  }
  // Selects the item with this label and answers what the outline was asked to do.
  Calls Select(const std::string& label) {
    outline.calls.clear();
    const auto& items = tree.items();
    for (std::size_t i = 0; i < items.size(); ++i)
      if (items.label(i) == label) {
        tree.OnItemSelected(static_cast<int>(i));
        return outline.calls;
      }
    ADD_FAILURE() << "no item " << label;
    return {};
  }
};

FakeElement Doc(const std::string& id, const std::string& text) {
  return {"HTML", "", "", {{"BODY", "", "", {{"P", id, text, {}}, {"P", id + "2", text + "2", {}}}}}};
}

TEST(ElementOutline, TreeItemsOutlineTheirOwnElementInTheirOwnFrame) {
  // Two frames with the same shape, and a third refused: each item reaches its own frame's element.
  Tree t({"",
          {"HTML", "", "", {{"FRAMESET", "", "", {}}}},
          {{"izq", Doc("a", "uno")}, {"ajeno", std::nullopt}, {"der", Doc("b", "dos")}}});
  ASSERT_EQ(t.tree.items().size(), 11u);
  EXPECT_EQ(t.Select("P a2=uno2"), (Calls{"show P#a2"}));
  EXPECT_EQ(t.Select("P b=dos"), (Calls{"show P#b"}));
  EXPECT_EQ(t.Select("HTML "), (Calls{"show HTML#"}));  // the first HTML: frame izq's
  ASSERT_TRUE(t.outline.shown);
  EXPECT_EQ(t.outline.shown->ReadTree()->at(2).id, "a");
  // A frame's own item stands for no element.
  EXPECT_EQ(t.Select("Frame der"), (Calls{"clear"}));
  EXPECT_EQ(t.Select("Frame ajeno"), (Calls{"clear"}));
  t.outline.calls.clear();
  t.tree.OnItemSelected(11);  // past the last item
  EXPECT_EQ(t.outline.calls, (Calls{"clear"}));
}

TEST(ElementOutline, TreeRebuildAndCloseTakeTheOutlineAway) {
  Tree t({"principal", Doc("a", "uno"), {}});
  EXPECT_EQ(t.Select("P a=uno"), (Calls{"show P#a"}));
  // The page changes and the window is activated: the tree is read again and the old item's
  // outline goes; the new items reach the new page's elements.
  t.dom->Replace({"principal", Doc("z", "otro"), {}});
  t.outline.calls.clear();
  t.tree.OnActivated();
  EXPECT_EQ(t.outline.calls, (Calls{"clear"}));
  EXPECT_EQ(t.Select("P z2=otro2"), (Calls{"show P#z2"}));
  t.outline.calls.clear();
  t.tree.OnRefresh();
  t.tree.OnClosed();
  EXPECT_EQ(t.outline.calls, (Calls{"clear", "clear"}));
}

TEST(ElementOutline, SelectionHandledWhileTheTreeIsReadAgainOutlinesNothing) {
  Tree t({"", {"HTML", "", "", {{"FRAMESET", "", "", {}}}}, {{"izq", Doc("a", "uno")}, {"der", Doc("b", "dos")}}});
  // Each read lets events run: a selection made in the old tree arrives meanwhile.
  bool inside = false;
  t.dom->beforeRead = [&] {
    if (inside) return;
    inside = true;
    t.tree.OnItemSelected(3);
    inside = false;
  };
  t.outline.calls.clear();
  t.tree.OnRefresh();
  t.dom->beforeRead = nullptr;
  EXPECT_EQ(std::count(t.outline.calls.begin(), t.outline.calls.end(), "clear"), std::ssize(t.outline.calls));
  EXPECT_EQ(t.Select("P a=uno"), (Calls{"show P#a"}));
}

TEST(ElementOutline, TreeWhoseReadFailedOutlinesNothing) {
  Tree t({"", Doc("a", "uno"), {}});
  t.dom->failTreeRead = MakeFailure(err::kTimeout, "no responde", "Double");
  t.tree.OnRefresh();
  ASSERT_EQ(t.tree.items().size(), 1u);  // the page's own item only
  EXPECT_EQ(t.Select("Frame "), (Calls{"clear"}));
}

struct Editor {
  FakeEventLoop loop;
  FakeViewSet views;
  BrowserState state;
  FakeMessageBox messages{&loop};
  FakeAttributeEditorView view;
  RecordingOutline outline;
  std::shared_ptr<FakePageDom> dom = std::make_shared<FakePageDom>();
  AttributeEditor editor{view, views, state, messages, loop, &outline};

  Editor() {
    views[0].document = FakePageDom::Document(dom);
    views[0].loop = &loop;
    dom->page = {{{.id = "caja", .attributes = {{"title", "sin color"}}},
                  {.id = "CAJA", .attributes = {{"color", "azul"}}},
                  {.id = "otra", .attributes = {}}}};
  }
  // The outlined element's title ("-": none outlined, "?": it has no title).
  std::string ShownTitle() const {
    if (!outline.shown) return "-";
    auto title = outline.shown->getattribute("title");
    return title && *title ? **title : "?";
  }
};

TEST(ElementOutline, EditorOutlinesTheElementEachCommandFound) {
  enum class Do { Read, Write, List };
  struct Case {
    const char* name;
    Do action;
    std::string id, attribute;
    Calls calls;
    std::string shownTitle = "-";  // the outlined element's title, telling the two apart
  };
  const std::vector<Case> cases = {
      {"read: the element that has the attribute", Do::Read, "caja", "color", {"clear", "show #CAJA"}, "?"},
      {"read: the first one when both would do", Do::Read, "Caja", "title", {"clear", "show #caja"}, "sin color"},
      {"read of an attribute none has", Do::Read, "caja", "nada", {"clear"}},
      {"read of an unknown id", Do::Read, "nadie", "color", {"clear"}},
      {"write: the first element with the id", Do::Write, "caja", "color", {"clear", "show #caja"}, "sin color"},
      {"list of an element without attributes", Do::List, "otra", "", {"clear"}},
      {"list: an element with attributes", Do::List, "CAJA", "", {"clear", "show #caja"}, "sin color"},
      {"missing id: nothing is looked for", Do::Read, "", "color", {"clear"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Editor e;
    e.view.id.SetText(c.id);
    e.view.attribute.SetText(c.attribute);
    e.view.listId.SetText(c.id);
    if (c.action == Do::Read) e.editor.OnRead();
    if (c.action == Do::Write) e.editor.OnWrite();
    if (c.action == Do::List) e.editor.OnListAttributes();
    EXPECT_EQ(e.outline.calls, c.calls);
    EXPECT_EQ(e.ShownTitle(), c.shownTitle);
  }
}

TEST(ElementOutline, EditorOutlinesInTheChosenFrameAndClearsWhenClosed) {
  Editor e;
  e.dom->frames = {{.name = "menu", .document = {{{.id = "caja", .attributes = {{"title", "menú"}}}}}},
                   {.name = "main", .document = {{{.id = "caja", .attributes = {{"title", "principal"}}}}}}};
  e.editor.OnLoad();
  e.view.SelectFrame(1);
  e.view.id.SetText("caja");
  e.view.attribute.SetText("title");
  e.editor.OnRead();
  EXPECT_EQ(e.view.current.Text(), "principal");
  EXPECT_EQ(e.ShownTitle(), "principal");
  // The next command finds nothing: the outline goes.
  e.view.id.SetText("nadie");
  e.editor.OnRead();
  EXPECT_EQ(e.ShownTitle(), "-");
  e.view.id.SetText("caja");
  e.editor.OnRead();
  e.outline.calls.clear();
  e.editor.OnClosed();
  EXPECT_EQ(e.outline.calls, (Calls{"clear"}));
}

}  // namespace
}  // namespace kst
