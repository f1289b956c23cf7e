/*
 * Tests how a frame is chosen. ParseFrameAnswer reads a typed answer against a frame count.
 * PageHasFrames looks only at the first frame's name. FrameListText lists the readable frames,
 * ChooseFrame asks for one through an input box, and FrameDocument fetches a frame's document.
 * Each Page owns a FakeViewSet and a FakeDom built by MakePage, and gives the DOM's document to
 * view 0, so every test works through view(). ChooseFrame builds its prompt from the frame list
 * and checks the answer against the frame count read after the box closes.
 */
#include "tools/FrameChoice.h"

#include <gtest/gtest.h>

#include "doubles/DomDoubles.h"
#include "doubles/Doubles.h"
#include "doubles/FrameChoiceDoubles.h"

namespace kst {
namespace {

using namespace kst::test;

// The BODY child carries the text. A frame built this way shows it as the body's innerHTML, while
// the HTML element's own innerHTML stays empty.
FakeElement Body(const std::string& text) { return {"HTML", "", "", {{"BODY", "", text, {}}}}; }

// Builds a frameset page with two frames holding "a" and "b". Passing std::nullopt as a name makes
// that frame refuse to give its name.
FakePageSpec TwoFrames(std::optional<std::string> first = "izq", std::optional<std::string> second = "der") {
  return {"", {"HTML", "", "", {{"FRAMESET", "", "", {}}}}, {{first, Body("a")}, {second, Body("b")}}};
}

struct Page {
  FakeViewSet views;
  std::shared_ptr<FakeDom> dom;
  FakeWebView& view() { return views[0]; }
  // The body runs after both members are built, so the DOM already exists when view 0 takes its
  // document.
  explicit Page(const FakePageSpec& spec) : dom(MakePage(spec)) { views[0].document = FakeDom::Document(dom); }
};

TEST(FrameChoice, AnswersOverTwoFrames) {
  using K = FrameAnswer::Kind;
  struct Case {
    std::optional<std::string> answer;
    K kind;
    int frame = -1;
  };
  // With a count of two, only 0 and 1 are valid. Halves round to the even neighbour, so 0.5
  // becomes 0 and 1.5 becomes 2, which is out of range; -0.4 rounds to 0. A decimal comma,
  // surrounding spaces and a plus sign are accepted, while an exponent or a second point is
  // refused.
  const Case cases[] = {
      {.answer = "0", .kind = K::Frame, .frame = 0},
      {.answer = "1", .kind = K::Frame, .frame = 1},
      {.answer = "2", .kind = K::NotValid},
      {.answer = "-1", .kind = K::NotValid},
      {.answer = "x", .kind = K::NotValid},
      {.answer = "1.5", .kind = K::NotValid},           // rounds to 2
      {.answer = "0.5", .kind = K::Frame, .frame = 0},  // rounds to 0, the even one
      {.answer = "2.5", .kind = K::NotValid},           // rounds to 2
      {.answer = "0,5", .kind = K::Frame, .frame = 0},  // the Spanish decimal comma
      {.answer = " 1 ", .kind = K::Frame, .frame = 1},
      {.answer = "+1", .kind = K::Frame, .frame = 1},
      {.answer = "-0.4", .kind = K::Frame, .frame = 0},
      {.answer = "1e0", .kind = K::NotValid},
      {.answer = "1.2.3", .kind = K::NotValid},
      {.answer = "", .kind = K::NoAnswer},
      {.answer = std::nullopt, .kind = K::NoAnswer},  // Cancel
      {.answer = "40000", .kind = K::NotValid},       // beyond 16 bits
      {.answer = "99999999999999999999999999", .kind = K::NotValid},
  };
  for (const Case& c : cases) {
    const FrameAnswer a = ParseFrameAnswer(c.answer, 2);
    // value_or labels a cancelled answer, which has no text, in the failure message.
    EXPECT_EQ(a.kind, c.kind) << c.answer.value_or("<cancel>");
    if (c.kind == K::Frame) {
      EXPECT_EQ(a.frame, c.frame) << *c.answer;
    }
  }
  // Halves go to the even neighbour on a larger page too.
  EXPECT_EQ(ParseFrameAnswer("3.5", 10).frame, 4);
  EXPECT_EQ(ParseFrameAnswer("2.5", 10).frame, 2);
  // A count larger than 32767 does not widen the range: 32767 is the largest frame number
  // accepted.
  EXPECT_EQ(ParseFrameAnswer("32767", 40000).frame, 32767);
  EXPECT_EQ(ParseFrameAnswer("32768", 40000).kind, K::NotValid);
}

TEST(FrameChoice, FramesTestFollowsTheFirstFramesName) {
  EXPECT_TRUE(PageHasFrames(Page(TwoFrames()).view()));
  // Only an absent name (nullopt) makes the page count as frameless; an empty one does not.
  EXPECT_TRUE(PageHasFrames(Page(TwoFrames("", "")).view())) << "a nameless frame is still a frame";
  EXPECT_FALSE(PageHasFrames(Page(TwoFrames(std::nullopt)).view())) << "first frame refused";
  EXPECT_FALSE(PageHasFrames(Page({"", Body("x"), {}}).view()));
  FakeViewSet views;
  // A view with no document reports no frames instead of failing.
  EXPECT_FALSE(PageHasFrames(views[0])) << "no document at all";
}

TEST(FrameChoice, ListHasALinePerReadableFrameKeepingNumbers) {
  Page named(FakePageSpec{"", Body(""), {{"menu", Body("")}, {"", Body("")}}});
  // Each line is the index, "-Frame ", the name and "\r", so an empty name still gives a line.
  EXPECT_EQ(FrameListText(named.view()), "0-Frame menu\r1-Frame \r");
  Page unreadable(FakePageSpec{"", Body(""), {{"a", Body("")}, {std::nullopt, std::nullopt}, {"c", Body("")}}});
  // The unreadable middle frame is skipped, but frame "c" keeps its index 2 rather than moving up
  // to 1.
  EXPECT_EQ(FrameListText(unreadable.view()), "0-Frame a\r2-Frame c\r");
  EXPECT_EQ(FrameListText(Page({"", Body(""), {}}).view()), "");
}

TEST(FrameChoice, AsksWithListEmptyLineAndQuestion) {
  Page page(TwoFrames("menu", ""));
  FakeInputBox input;
  input.answer = "1";
  const FrameAnswer a = ChooseFrame(page.view(), input, "¿Cuál?", "Título");
  ASSERT_EQ(input.asked.size(), 1u);
  // The prompt is the frame list, one extra "\r" that makes an empty line, and then the question.
  EXPECT_EQ(input.asked[0].prompt, "0-Frame menu\r1-Frame \r\r¿Cuál?");
  EXPECT_EQ(input.asked[0].title, "Título");
  EXPECT_EQ(input.asked[0].initialText, "");
  EXPECT_EQ(a.kind, FrameAnswer::Kind::Frame);
  EXPECT_EQ(a.frame, 1);
  auto doc = FrameDocument(page.view(), a.frame);
  ASSERT_TRUE(doc.ok());
  // Frame 1's document: its document element has no innerHTML of its own, and its first child, the
  // BODY, holds "b".
  EXPECT_EQ(*doc->documentElement()->innerHTML(), "");
  EXPECT_EQ(doc->documentElement()->Children()->item(0)->innerHTML().value(), "b");
}

TEST(FrameChoice, CountIsReadWhenTheAnswerIsChecked) {
  // The page loses a frame while the question waits: the typed number no longer names one.
  Page page(TwoFrames());
  FakeInputBox input;
  input.answer = "1";
  // whileOpen runs while the box is open. Here the page shrinks to one frame, so the answer "1" is
  // checked against a count of one and refused.
  input.whileOpen = [&] { page.dom->Replace({"", Body(""), {{"solo", Body("")}}}); };
  EXPECT_EQ(ChooseFrame(page.view(), input, "q", "t").kind, FrameAnswer::Kind::NotValid);
  // Restoring two frames during the question makes the same answer valid again.
  input.whileOpen = [&] { page.dom->Replace(TwoFrames()); };
  EXPECT_EQ(ChooseFrame(page.view(), input, "q", "t").frame, 1);
}

TEST(FrameChoice, RefusedFrameDocumentIsAFailure) {
  Page page(FakePageSpec{"", Body(""), {{"a", Body("")}, {"b", std::nullopt}}});
  EXPECT_TRUE(FrameDocument(page.view(), 0).ok());
  // A frame whose document is refused and an index past the last frame both give a failed result.
  EXPECT_FALSE(FrameDocument(page.view(), 1).ok());
  EXPECT_FALSE(FrameDocument(page.view(), 2).ok());
}

}  // namespace
}  // namespace kst
