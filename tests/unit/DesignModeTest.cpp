/*
 * Tests check that the design-mode tool puts the page, or one frame the person picks by number,
 * into design mode, asking only when the page has frames and writing one log line for each frame
 * it may not touch. Designer builds one DesignMode over fake views, a fake input box and an
 * ErrorLog writing Errores.Log in a temporary folder. It installs a fake page document in view 0.
 * Each test sets frames and an answer, calls Run once or twice, and checks the question asked, the
 * modes from Modes and the log text.
 */
#include "tools/DesignMode.h"

#include <gtest/gtest.h>

#include "doubles/AttributeEditorDoubles.h"
#include "doubles/FrameChoiceDoubles.h"
#include "unit/TempDir.h"

namespace kst {
namespace {

using namespace kst::test;

struct Designer {
  TempDir dir;
  FakeClock clock;
  FakeEventLoop loop;
  FakeViewSet views;
  BrowserState state;
  FakeInputBox input{&loop};
  ErrorLog log{dir / "Errores.Log", clock, [] { return PageInfo{}; }};
  std::shared_ptr<FakePageDom> dom = std::make_shared<FakePageDom>();
  // Declared last because members are built in declaration order, so views, state, input and log
  // already exist when DesignMode receives them.
  DesignMode design{views, state, input, log};

  // The view and the test share one dom, so Modes sees whatever Run changed through the view.
  Designer() { views[0].document = FakePageDom::Document(dom); }
  std::string Log() const { return ReadAll(dir / "Errores.Log"); }
  std::vector<std::string> Modes() const {
    // The page comes first, so entry 0 is the page and entry i+1 is frame i; {"Off", "Off", "On"}
    // means frame 1 was switched on.
    std::vector<std::string> out{dom->page.designMode};
    for (const auto& f : dom->frames) out.push_back(f.document.designMode);
    return out;
  }
};

PageFrame Named(std::string name) { return {.name = std::move(name)}; }

TEST(DesignMode, PageWithoutFramesAsksNothing) {
  Designer d;
  d.design.Run();
  d.design.Run();  // twice: it stays on, nothing said
  EXPECT_TRUE(d.input.asked.empty());
  EXPECT_EQ(d.Modes(), std::vector<std::string>{"On"});
  EXPECT_EQ(d.Log(), "");
}

TEST(DesignMode, AnswersForTwoFrames) {
  struct Case {
    std::optional<std::string> answer;
    std::vector<std::string> modes;
  };
  // Only "0" and "1" pick a frame here; "2", negative, non-numeric and empty answers and Cancel
  // (nullopt) all leave page and frames off, show no message and log nothing.
  for (const Case& c : std::vector<Case>{{"1", {"Off", "Off", "On"}},
                                         {"0", {"Off", "On", "Off"}},
                                         {"2", {"Off", "Off", "Off"}},
                                         {"-1", {"Off", "Off", "Off"}},
                                         {"x", {"Off", "Off", "Off"}},
                                         {"", {"Off", "Off", "Off"}},
                                         {std::nullopt, {"Off", "Off", "Off"}}}) {
    SCOPED_TRACE(c.answer.value_or("Cancel"));
    Designer d;
    d.dom->frames = {Named("menu"), Named("main")};
    d.input.answer = c.answer;
    d.design.Run();
    ASSERT_EQ(d.input.asked.size(), 1u);
    EXPECT_EQ(d.input.asked[0].title, "MODO DISEÑO");
    EXPECT_EQ(d.input.asked[0].prompt,
              "0-Frame menu\r1-Frame main\r\rCual de estos Frames desea visualizar para poner en modo Diseño "
              "(introduzca el número):");
    EXPECT_EQ(d.Modes(), c.modes);
    EXPECT_EQ(d.Log(), "");  // no message, no log line
  }
}

TEST(DesignMode, RefusedFrameGivesOneLogLine) {
  Designer d;
  // The second frame refuses access, so choosing it leaves every mode off and logs error 70 once,
  // with the (document) part and the tool's origin.
  d.dom->frames = {Named("menu"), {.name = "ajeno", .refused = true}};
  d.input.answer = "1";
  d.design.Run();
  EXPECT_EQ(d.Modes(), (std::vector<std::string>{"Off", "Off", "Off"}));
  const std::string log = d.Log();
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1);
  EXPECT_NE(log.find("Error: 70 Permiso denegado (document) Origen (Menu Diseño - Modo Diseño): Double"),
            std::string::npos)
      << log;
}

TEST(DesignMode, UnreadableFrameNameIsLoggedEvenWhenAnotherFrameIsChosen) {
  Designer d;
  // A frame whose name cannot be read is left out of the prompt, yet its read failure is still
  // logged once while answer "0" switches on the first frame.
  d.dom->frames = {Named("menu"), {.name = std::nullopt}};
  d.input.answer = "0";
  d.design.Run();
  EXPECT_EQ(d.Modes(), (std::vector<std::string>{"Off", "On", "Off"}));
  EXPECT_EQ(d.input.asked.at(0).prompt.find("1-Frame"), std::string::npos);
  const std::string log = d.Log();
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1);
  EXPECT_NE(log.find("Permiso denegado (name) Origen (Menu Diseño - Modo Diseño): "), std::string::npos) << log;
}

}  // namespace
}  // namespace kst
