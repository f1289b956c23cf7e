/*
 * Drives AttributeEditor through a table of cases and a few scenarios, each over a fresh Editor
 * whose fake page DOM is attached to view 0. A case fills the view's id, attribute, new value and
 * list id boxes and fires one handler: read, write, list, list twice, or Enter in a box. It then
 * checks what the view shows, which message boxes appeared and, for writes, which document holds
 * the new value. The scenarios after the table cover the working label between event-loop passes,
 * the tab that is active after those passes, the frame list on load and refresh, a page that times
 * out, and the help text.
 */
#include "tools/AttributeEditor.h"

#include <gtest/gtest.h>

#include "doubles/AttributeEditorDoubles.h"
#include "tools/FrameChoice.h"

namespace kst {
namespace {

using namespace kst::test;
using Attrs = std::vector<std::pair<std::string, std::optional<std::string>>>;

// An editor over the active tab's page; the page has the elements and frames a case gives it.
struct Editor {
  // Members are built in declaration order, so the loop exists before the message box and the
  // editor take it.
  FakeEventLoop loop;
  FakeViewSet views;
  BrowserState state;
  FakeMessageBox messages{&loop};
  FakeAttributeEditorView view;
  // The table assigns dom->page and dom->frames after the editor is built, relying on
  // views[0].document having been made from this same pointer.
  std::shared_ptr<FakePageDom> dom = std::make_shared<FakePageDom>();
  // Declared last so every fake it takes by reference is already constructed when it is built.
  AttributeEditor editor{view, views, state, messages, loop};

  Editor() {
    // Only view 0 gets a page; other views stay empty unless a test fills them, as the tab-switch
    // test does for view 1.
    views[0].document = FakePageDom::Document(dom);
    views[0].loop = &loop;
  }
  // Keeps only each shown message's text, in order, so cases compare against plain string lists.
  std::vector<std::string> Messages() const {
    std::vector<std::string> out;
    for (const auto& m : messages.shown) out.push_back(m.text);
    return out;
  }
};

// The element with id "caja" is at index 1, which is why writing cases check element 1. Its hidden
// attribute has no value and its disabled attribute has an empty value; both are listed as a bare
// name.
PageDoc CajaPage() {
  return {
      {{.id = "otro", .attributes = {{"id", "otro"}}},
       {.id = "caja", .attributes = {{"id", "caja"}, {"color", "azul"}, {"hidden", std::nullopt}, {"disabled", ""}}}}};
}

PageFrame Frame(std::string name, PageDoc doc) { return {.name = std::move(name), .document = std::move(doc)}; }

// Each case records what the person sees afterwards; a current of "antes" means the handler left
// the value box alone.
TEST(AttributeEditor, Table) {
  enum class Do { Read, Write, List, ListTwice, EnterInAttribute, EnterInNewValue };
  struct Case {
    const char* name = "";
    PageDoc page{};
    std::vector<PageFrame> frames{};
    // -1 means no frame is chosen in the view.
    int selectedFrame = -1;
    // listId is its own box. In frame cases an empty list id is filled from id, but without frames
    // it is not.
    std::string id{}, attribute{}, newValue{}, listId{};
    Do action = Do::Read;
    // What the person sees afterwards.
    std::string current = "antes";
    bool workingVisible = false;
    std::string working{};
    std::vector<std::string> messages{};
    std::vector<std::string> attributes{};
    std::string listIdAfter{};
    // The attribute the page holds afterwards (document, element, name), when the case writes.
    int checkDoc = -1, checkElement = -1;
    std::optional<std::string> expectedValue{};
  };
  // As these cases pin it: ids match regardless of case but are not trimmed, so " caja" finds
  // nothing. A blank attribute name is reported as missing. An element lacking the attribute, or
  // whose id cannot be read, is passed over for the next match.
  const std::vector<Case> cases = {
      {.name = "id in capitals", .page = CajaPage(), .id = "CAJA", .attribute = "color", .current = "azul"},
      {.name = "leading blank finds nothing",
       .page = CajaPage(),
       .id = " caja",
       .attribute = "color",
       .workingVisible = true,
       .working = "Dato no encontrado"},
      {.name = "same id twice, the first without the attribute",
       .page = {{{.id = "caja", .attributes = {{"id", "caja"}}},
                 {.id = "CAJA", .attributes = {{"id", "CAJA"}, {"color", "verde"}}}}},
       .id = "caja",
       .attribute = "color",
       .current = "verde"},
      {.name = "an element whose id cannot be read does not match",
       .page = {{{.id = "caja", .attributes = {{"color", "rojo"}}, .idUnreadable = true},
                 {.id = "caja", .attributes = {{"color", "azul"}}}}},
       .id = "caja",
       .attribute = "color",
       .current = "azul"},
      {.name = "write a new value",
       .page = CajaPage(),
       .id = "caja",
       .attribute = "title",
       .newValue = "hola",
       .action = Do::Write,
       .current = "hola",
       .checkDoc = 0,
       .checkElement = 1,
       .expectedValue = "hola"},
      {.name = "write an empty value",
       .page = CajaPage(),
       .id = "caja",
       .attribute = "color",
       .newValue = "",
       .action = Do::Write,
       .current = "",
       .checkDoc = 0,
       .checkElement = 1,
       .expectedValue = ""},
      {.name = "empty attribute name",
       .page = CajaPage(),
       .id = "caja",
       .attribute = "  ",
       .messages = {kMissingIdOrAttributeMessage}},
      {.name = "empty attribute name on write",
       .page = CajaPage(),
       .id = "caja",
       .attribute = "",
       .newValue = "x",
       .action = Do::Write,
       .messages = {kMissingIdOrAttributeMessage}},
      {.name = "unknown id",
       .page = CajaPage(),
       .id = "nada",
       .attribute = "color",
       .workingVisible = true,
       .working = "Dato no encontrado"},
      {.name = "list without frames",
       .page = CajaPage(),
       .listId = "Caja",
       .action = Do::List,
       .attributes = {"id = caja", "color = azul", "hidden", "disabled"},
       .listIdAfter = "Caja"},
      {.name = "list twice without frames: the second follows the first",
       .page = CajaPage(),
       .listId = "caja",
       .action = Do::ListTwice,
       .attributes = {"id = caja", "color = azul", "hidden", "disabled", "id = caja", "color = azul", "hidden",
                      "disabled"},
       .listIdAfter = "caja"},
      {.name = "list without frames does not copy the id",
       .page = CajaPage(),
       .id = "caja",
       .action = Do::List,
       .messages = {kMissingListIdMessage}},
      {.name = "list unknown id",
       .page = CajaPage(),
       .listId = "nada",
       .action = Do::List,
       .messages = {kObjectNotFoundMessage},
       .listIdAfter = "nada"},
      {.name = "list in a frame copies the id down",
       .frames = {Frame("menu", {}), Frame("main", CajaPage())},
       .selectedFrame = 1,
       .id = "caja",
       .action = Do::List,
       .attributes = {"id = caja", "color = azul", "hidden", "disabled"},
       .listIdAfter = "caja"},
      {.name = "list in a frame, unknown id: the list is emptied",
       .frames = {Frame("menu", {}), Frame("main", CajaPage())},
       .selectedFrame = 1,
       .listId = "nada",
       .action = Do::List,
       .messages = {kObjectNotFoundMessage},
       .listIdAfter = "nada"},
      {.name = "list in a frame without any id",
       .frames = {Frame("menu", {})},
       .selectedFrame = 0,
       .action = Do::List,
       .messages = {kMissingListIdMessage}},
      {.name = "read in the chosen frame",
       .frames = {Frame("menu", {}), Frame("main", CajaPage())},
       .selectedFrame = 1,
       .id = "caja",
       .attribute = "COLOR",
       .current = "azul"},
      {.name = "write in the chosen frame only",
       .page = CajaPage(),
       .frames = {Frame("menu", CajaPage()), Frame("main", CajaPage())},
       .selectedFrame = 1,
       .id = "caja",
       .attribute = "color",
       .newValue = "rojo",
       .action = Do::Write,
       .current = "rojo",
       .checkDoc = 2,
       .checkElement = 1,
       .expectedValue = "rojo"},
      {.name = "no frame selected",
       .frames = {Frame("menu", CajaPage())},
       .selectedFrame = -1,
       .id = "caja",
       .attribute = "color",
       .workingVisible = true,
       .working = kReadingText,
       .messages = {kInvalidFrameMessage}},
      {.name = "refused frame",
       .frames = {{.name = "x", .document = CajaPage(), .refused = true}},
       .selectedFrame = 0,
       .id = "caja",
       .attribute = "color",
       .workingVisible = true,
       .working = "Dato no encontrado"},
      {.name = "Enter in the attribute box reads",
       .page = CajaPage(),
       .id = "caja",
       .attribute = "color",
       .action = Do::EnterInAttribute,
       .current = "azul"},
      {.name = "Enter in the new value box does nothing",
       .page = CajaPage(),
       .id = "caja",
       .attribute = "color",
       .newValue = "rojo",
       .action = Do::EnterInNewValue,
       .workingVisible = true,
       .working = kReadingText,
       .checkDoc = 0,
       .checkElement = 1,
       .expectedValue = "azul"},
  };
  // A fresh Editor per case keeps messages, lists and page edits from leaking between cases.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Editor e;
    e.dom->page = c.page;
    e.dom->frames = c.frames;
    e.view.selectedFrame = c.selectedFrame;
    e.view.id.text = c.id;
    e.view.attribute.text = c.attribute;
    e.view.newValue.text = c.newValue;
    e.view.listId.text = c.listId;
    // Seeding both boxes with "antes" lets a case tell whether the handler replaced or appended to
    // them.
    e.view.current.text = "antes";
    e.view.attributes = {"antes"};
    const bool listing = c.action == Do::List || c.action == Do::ListTwice;
    switch (c.action) {
      case Do::Read:
        e.editor.OnRead();
        break;
      case Do::Write:
        e.editor.OnWrite();
        break;
      case Do::List:
        e.editor.OnListAttributes();
        break;
      case Do::ListTwice:
        e.editor.OnListAttributes();
        e.editor.OnListAttributes();
        break;
      case Do::EnterInAttribute:
        // 13 is the key code these cases call Enter.
        e.editor.OnKeyDown(AttributeEditor::Field::Attribute, 13);
        break;
      case Do::EnterInNewValue:
        e.editor.OnKeyDown(AttributeEditor::Field::NewValue, 13);
        break;
    }
    EXPECT_EQ(e.view.current.text, c.current);
    // Listing cases do not check the working label.
    if (!listing) {
      EXPECT_EQ(e.view.workingVisible, c.workingVisible);
      if (c.workingVisible) {
        EXPECT_EQ(e.view.working, c.working);
      }
    }
    EXPECT_EQ(e.Messages(), c.messages);
    if (listing) {
      // Without frames the earlier items stay; with frames the list starts empty.
      std::vector<std::string> expected = c.attributes;
      // Traced: "list in a frame, unknown id" has frames and shows only the not-found message, so
      // the list is cleared and expected stays empty. "list unknown id" has no frames, so "antes"
      // is kept in front.
      const bool cleared = !c.frames.empty() && e.Messages() != std::vector<std::string>{kMissingListIdMessage};
      if (!cleared) expected.insert(expected.begin(), "antes");
      EXPECT_EQ(e.view.attributes, expected);
      EXPECT_EQ(e.view.listId.text, c.listIdAfter);
    }
    // Checks the written document, then every other document long enough to have that element. In
    // "write in the chosen frame only", documents 0 and 1 are also CajaPage and must not hold
    // "rojo".
    if (c.checkDoc >= 0) {
      EXPECT_EQ(e.dom->Attribute(c.checkDoc, c.checkElement, c.attribute), c.expectedValue);
      // The other documents are untouched.
      for (int d = 0; d <= static_cast<int>(c.frames.size()); ++d)
        if (d != c.checkDoc && static_cast<int>(e.dom->Doc(d).elements.size()) > c.checkElement) {
          EXPECT_NE(e.dom->Attribute(d, c.checkElement, c.attribute), c.expectedValue) << "document " << d;
        }
    }
  }
}

// The hook samples the label on every event pass. The first sample must be "hidden", so a pass
// runs before the label appears, and there are at least two passes in all. The new value box is
// empty, so the write leaves "".
TEST(AttributeEditor, WorkingTextIsShownBetweenTwoEventPassesBeforeTheSearch) {
  Editor e;
  e.dom->page = CajaPage();
  e.view.id.text = "caja";
  e.view.attribute.text = "color";
  e.view.workingVisible = false;
  std::vector<std::string> seen;
  e.loop.duringEvents = [&] { seen.push_back(e.view.workingVisible ? e.view.working : "hidden"); };
  e.editor.OnWrite();
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen[0], "hidden");  // the first pass runs before the label is shown
  EXPECT_EQ(e.view.current.text, "");
  EXPECT_GE(e.loop.passes, 2);
}

// View 1 holds a different page, and the hook switches the active tab during the passes. Reading
// "del segundo" shows the editor picks its tab only after the passes.
TEST(AttributeEditor, CommandsWorkOnTheTabActiveAfterTheEventPasses) {
  Editor e;
  auto other = std::make_shared<FakePageDom>();
  other->page = {{{.id = "caja", .attributes = {{"color", "del segundo"}}}}};
  e.views[1].document = FakePageDom::Document(other);
  e.dom->page = CajaPage();
  ASSERT_TRUE(e.state.tabs.Append().ok());
  e.view.id.text = "caja";
  e.view.attribute.text = "color";
  // The person switches to the second tab while the working text is being painted.
  e.loop.duringEvents = [&] { ASSERT_TRUE(e.state.tabs.SetActive(1).ok()); };
  e.editor.OnRead();
  EXPECT_EQ(e.view.current.text, "del segundo");
}

// A frameless page hides the frame box. Frames added later show only after OnRefresh, which lists
// every frame, including an unnamed one, and selects item 0.
TEST(AttributeEditor, FrameListLoadAndRefresh) {
  Editor e;
  e.dom->page = CajaPage();
  e.editor.OnLoad();
  EXPECT_FALSE(e.view.frameBoxVisible);
  EXPECT_FALSE(e.view.workingVisible);
  EXPECT_TRUE(e.view.frameItems.empty());

  // The tab navigates to a framed page; only a refresh updates the list.
  e.dom->frames = {Frame("menu", {}), Frame("", {}), Frame("main", {})};
  EXPECT_TRUE(e.view.frameItems.empty());
  e.editor.OnRefresh();
  EXPECT_TRUE(e.view.frameBoxVisible);
  EXPECT_EQ(e.view.frameItems, (std::vector<std::string>{"Frame menu", "Frame ", "Frame main"}));
  EXPECT_EQ(e.view.selectedFrame, 0);

  // Item 2 of three chosen, then the page changes to two frames without a refresh.
  e.view.selectedFrame = 2;
  e.dom->frames.pop_back();
  e.view.id.text = "caja";
  e.view.attribute.text = "color";
  e.editor.OnRead();
  ASSERT_EQ(e.messages.shown.size(), 1u);
  EXPECT_EQ(e.messages.shown[0].text, kInvalidFrameMessage);
  EXPECT_EQ(e.messages.shown[0].icon, MessageBox::Icon::Critical);
  EXPECT_EQ(e.view.working, kReadingText);  // left shown with its working text
  EXPECT_TRUE(e.view.workingVisible);
}

// A frame whose name cannot be read stops the list, so frame "c" after it is never listed, while
// the box still shows.
TEST(AttributeEditor, UnreadableFrameNameEndsTheList) {
  Editor e;
  e.dom->frames = {Frame("a", {}), {.name = std::nullopt}, Frame("c", {})};
  e.editor.OnLoad();
  EXPECT_EQ(e.view.frameItems, std::vector<std::string>{"Frame a"});
  EXPECT_TRUE(e.view.frameBoxVisible);
}

// With failCalls set, every page call fails with a timeout. The write shows the not-answering
// text, makes a single call and leaves "". Once failCalls is cleared, a read succeeds and hides
// the label.
TEST(AttributeEditor, APageThatStopsAnsweringIsToldAndTheEditorStaysUsable) {
  Editor e;
  e.dom->page = CajaPage();
  e.dom->failCalls = MakeFailure(err::kTimeout, "La página no ha respondido en 3000 ms", "Documento");
  e.view.id.text = "caja";
  e.view.attribute.text = "color";
  e.editor.OnWrite();
  EXPECT_EQ(e.view.working, kPageNotAnsweringText);
  EXPECT_EQ(e.dom->calls, 1);  // a write that timed out is not tried on the next element
  EXPECT_EQ(e.view.current.text, "");
  e.dom->failCalls.reset();
  e.editor.OnRead();
  EXPECT_FALSE(e.view.workingVisible);
  EXPECT_EQ(e.view.current.text, "azul");
}

// The help is one information message with the application's title and exactly two carriage
// returns; OnClose marks the view closed.
TEST(AttributeEditor, HelpAndClose) {
  Editor e;
  e.editor.OnHelp();
  ASSERT_EQ(e.messages.shown.size(), 1u);
  EXPECT_EQ(e.messages.shown[0].icon, MessageBox::Icon::Information);
  EXPECT_EQ(e.messages.shown[0].title, kApplicationTitle);
  const std::string& help = e.messages.shown[0].text;
  EXPECT_EQ(std::count(help.begin(), help.end(), '\r'), 2);
  EXPECT_TRUE(help.starts_with("Debe indicar siempre un Nombre y una Propiedad del objeto"));
  EXPECT_TRUE(help.ends_with("si no, no encontrará el objeto."));
  e.editor.OnClose();
  EXPECT_TRUE(e.view.closed);
}

}  // namespace
}  // namespace kst
