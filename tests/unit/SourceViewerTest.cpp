/*
 * Checks SourceViewer, the window that shows the markup of the current tab's page. The Viewer
 * fixture ties it to fake views, input and message boxes, a launcher and text windows. Its
 * hand-off folder is a temporary directory, and view 0's document comes from a FakePageSpec. A
 * plain page shows at once. Markup over 60000 characters is written quoted to Temporal.txt and
 * opened in the desktop's text program, or else in a read-only window of the program. Framed pages
 * ask which frame to show. The tests also cover read failures and refresh, wrapping search,
 * remembered search texts, and resizing.
 */
#include "tools/SourceViewer.h"

#include <gtest/gtest.h>

#include "doubles/DomDoubles.h"
#include "doubles/Doubles.h"
#include "doubles/FrameChoiceDoubles.h"
#include "doubles/ToolWindowDoubles.h"
#include "tools/FrameChoice.h"
#include "unit/TempDir.h"

namespace kst {
namespace {

using namespace kst::test;

// The page's markup is held by the HTML element, which has a single empty BODY child.
FakeElement PageWith(const std::string& markup) { return {"HTML", "", markup, {{"BODY", "", "", {}}}}; }

FakePageSpec Framed() {
  // The first frame is named menu and the second has no name; the prompt lists them in this order.
  return {"", PageWith("<frameset></frameset>"), {{"menu", PageWith("<body>menu</body>")}, {"", PageWith("<b>x</b>")}}};
}

struct Viewer {
  TempDir dir;
  FakeClock clock;
  FakeViewSet views;
  FakeEventLoop loop;
  FakeMessageBox messages{&loop};
  FakeInputBox input{&loop};
  FakeLauncher launcher;
  FakeTextWindows windows;
  TabModel tabs;
  ErrorLog log{dir / "Errores.Log", clock, [] { return PageInfo{}; }};
  std::shared_ptr<FakeDom> dom;
  FakeSourceViewerView view;
  // The viewer gets the temporary directory as its hand-off folder and a pointer to the fake text
  // windows.
  SourceViewer viewer{view, {views, tabs, input, messages, launcher, log, dir.path(), &windows}};

  // The DOM stays held by the fixture, so a test can replace the page while a question is open.
  explicit Viewer(const FakePageSpec& spec) : dom(MakePage(spec)) { views[0].document = FakeDom::Document(dom); }
  std::filesystem::path HandOffFile() const { return dir / "Temporal.txt"; }
};

TEST(SourceViewer, ShowsTheMarkupOfAPageWithoutFrames) {
  Viewer v({"", PageWith("<head></head><body>hola</body>"), {}});
  v.viewer.OnLoad();
  EXPECT_EQ(v.view.text, "<head></head><body>hola</body>");
  EXPECT_TRUE(v.input.asked.empty());
  EXPECT_TRUE(v.messages.shown.empty());
  // A page shown in the viewer leaves it open when next activated.
  v.viewer.OnActivated();
  EXPECT_EQ(v.view.closed, 0);
}

TEST(SourceViewer, MarkupOverSixtyThousandCharactersGoesToTheTextEditor) {
  struct Case {
    const char* name;
    std::string markup;
    bool handedOff;
  };
  const std::string accented = "ñ";  // two bytes, one character
  // The limit counts characters, not bytes: 59999 letters plus ñ is 60000 characters and stays in
  // the window. The markup starting with quotes is 60001 characters and is handed off.
  const Case cases[] = {
      {.name = "60000", .markup = std::string(60000, 'a'), .handedOff = false},
      {.name = "60001", .markup = std::string(60001, 'a'), .handedOff = true},
      {.name = "60000 with a two-byte letter", .markup = std::string(59999, 'a') + accented, .handedOff = false},
      {.name = "60001 with quotes", .markup = "\"q\"" + std::string(59998, 'b'), .handedOff = true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Viewer v({"", PageWith(c.markup), {}});
    v.viewer.OnLoad();
    if (!c.handedOff) {
      EXPECT_EQ(v.view.text, c.markup);
      EXPECT_TRUE(v.messages.shown.empty());
      EXPECT_FALSE(std::filesystem::exists(v.HandOffFile()));
      continue;
    }
    ASSERT_EQ(v.messages.shown.size(), 1u);
    EXPECT_EQ(v.messages.shown[0].text, "El texto es demasiado grande para mostrarlo, se abrirá el editor de textos.");
    EXPECT_EQ(v.messages.shown[0].icon, MessageBox::Icon::None);
    EXPECT_EQ(v.messages.shown[0].title, "KestrunBrowser");
    // The file holds the markup between quotes, with inner quotes kept as they are, followed by CR
    // LF.
    EXPECT_EQ(ReadAll(v.HandOffFile()), "\"" + c.markup + "\"\r\n");
    EXPECT_EQ(v.launcher.opened, std::vector<std::filesystem::path>{v.HandOffFile()});
    EXPECT_EQ(v.view.text, "");
    v.viewer.OnActivated();
    // After a hand-off the window shows nothing and closes on its next activation.
    EXPECT_EQ(v.view.closed, 1);
  }
}

// The desktop names only a terminal program for text and has no terminal to run it in: the person is
// told, and the markup shows in the program's own window, as the file holds it.
TEST(SourceViewer, WithoutAnEditorThatShowsItTheLongMarkupOpensInTheProgramsOwnWindow) {
  const std::string markup = std::string(60001, 'a') + "<b>ñ</b>";
  Viewer v({"", PageWith(markup), {}});
  // The default text program runs only in a terminal, so nothing is launched, and a second message
  // explains the fallback window.
  v.launcher.defaultProgram = DesktopProgram{.name = "Vim", .runsInTerminal = true};
  v.viewer.OnLoad();
  EXPECT_TRUE(v.launcher.opened.empty());
  ASSERT_EQ(v.messages.shown.size(), 2u);
  EXPECT_EQ(v.messages.shown[0].text, "El texto es demasiado grande para mostrarlo, se abrirá el editor de textos.");
  EXPECT_EQ(v.messages.shown[1].text,
            "No hay ningún editor de textos gráfico para abrir Temporal.txt. Se mostrará en una ventana del "
            "navegador, solo para leerlo.");
  ASSERT_EQ(v.windows.shown.size(), 1u);
  EXPECT_EQ(v.windows.shown[0].caption, "Temporal.txt (solo lectura)");
  EXPECT_EQ(v.windows.shown[0].text, ReadAll(v.HandOffFile()));
  EXPECT_EQ(v.windows.shown[0].text, "\"" + markup + "\"\r\n");
  EXPECT_EQ(v.windows.shown[0].kind, TextKind::Markup);
  v.viewer.OnActivated();
  EXPECT_EQ(v.view.closed, 1) << "the viewer still closes at its next activation";
}

TEST(SourceViewer, HandOffWithoutAFolderWritesNothingAndStillCloses) {
  Viewer v({"", PageWith(std::string(70000, 'a')), {}});
  // This viewer has no hand-off folder and no text windows. It still shows the too-large message,
  // launches nothing, and is set to close.
  SourceViewer nowhere{v.view, {v.views, v.tabs, v.input, v.messages, v.launcher, v.log, {}}};
  nowhere.OnLoad();
  EXPECT_EQ(v.messages.shown.size(), 1u);
  EXPECT_TRUE(v.launcher.opened.empty());
  EXPECT_TRUE(nowhere.closeOnActivate());
}

TEST(SourceViewer, FrameQuestionAnswers) {
  using K = FrameAnswer::Kind;
  struct Case {
    std::optional<std::string> answer;
    K outcome;
    std::string shown;
  };
  // Answers index frames in prompt order, so 0 is menu and 1 the unnamed frame. Cancelling and an
  // empty answer both count as no answer, which closes the viewer at its next activation. An
  // out-of-range number shows a critical message and leaves the viewer open.
  const Case cases[] = {
      {.answer = "1", .outcome = K::Frame, .shown = "<b>x</b>"},
      {.answer = "0", .outcome = K::Frame, .shown = "<body>menu</body>"},
      {.answer = std::nullopt, .outcome = K::NoAnswer, .shown = ""},
      {.answer = "", .outcome = K::NoAnswer, .shown = ""},
      {.answer = "7", .outcome = K::NotValid, .shown = ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer.value_or("Cancel"));
    Viewer v(Framed());
    v.input.answer = c.answer;
    v.viewer.OnLoad();
    ASSERT_EQ(v.input.asked.size(), 1u);
    EXPECT_EQ(v.input.asked[0].prompt,
              "0-Frame menu\r1-Frame \r\rCual de estos Frames desea visualizar (introduzca el número):");
    EXPECT_EQ(v.input.asked[0].title, "Ver código fuente");
    EXPECT_EQ(v.view.text, c.shown);
    if (c.outcome == K::NotValid) {
      ASSERT_EQ(v.messages.shown.size(), 1u);
      EXPECT_EQ(v.messages.shown[0].text, "Número de Frame no válido");
      EXPECT_EQ(v.messages.shown[0].icon, MessageBox::Icon::Critical);
    } else {
      EXPECT_TRUE(v.messages.shown.empty()) << "cancelling says nothing";
    }
    v.viewer.OnActivated();
    EXPECT_EQ(v.view.closed, c.outcome == K::NoAnswer ? 1 : 0);
  }
}

TEST(SourceViewer, FrameThatGoesAwayDuringTheQuestionShowsNothing) {
  Viewer v(Framed());
  v.input.answer = "1";
  // The page is replaced while the question is open, so after the answer only frame 0 exists and 1
  // no longer names a frame.
  v.input.whileOpen = [&] { v.dom->Replace({"", PageWith("otra"), {{"a", PageWith("<i>a</i>")}}}); };
  v.viewer.OnLoad();
  EXPECT_EQ(v.view.text, "");
  EXPECT_EQ(v.messages.shown.size(), 1u) << "the number no longer names a frame";
}

TEST(SourceViewer, APageThatDoesNotAnswerIsSaidOtherFailuresAreNot) {
  struct Case {
    const char* name;
    long failure;
    bool said;
  };
  // Only a timeout is reported to the person; a missing document or a refusal from the engine is
  // silent.
  const Case cases[] = {
      {.name = "no answer in time", .failure = err::kTimeout, .said = true},
      {.name = "no document", .failure = err::kNoObject, .said = false},
      {.name = "the engine refused", .failure = err::kAutomation, .said = false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Viewer v({"", PageWith("<body>hola</body>"), {}});
    v.views[0].documentFailure = MakeFailure(c.failure, "falla", "Documento");
    v.viewer.OnLoad();
    EXPECT_EQ(v.view.text, "");
    ASSERT_EQ(v.messages.shown.size(), c.said ? 1u : 0u);
    if (c.said) {
      EXPECT_EQ(v.messages.shown[0].text, "La página no responde: no se ha podido leer su código fuente.");
      EXPECT_EQ(v.messages.shown[0].icon, MessageBox::Icon::Exclamation);
    }
    EXPECT_FALSE(v.viewer.closeOnActivate()) << "the viewer stays, for a refresh";
    // Once the page answers, a refresh shows its markup and says nothing more.
    v.views[0].documentFailure.reset();
    // A refresh once the document is readable shows the markup and adds no message.
    v.viewer.OnRefresh();
    EXPECT_EQ(v.view.text, "<body>hola</body>");
    EXPECT_EQ(v.messages.shown.size(), c.said ? 1u : 0u);
  }
}

TEST(SourceViewer, ClosingFailureIsLogged) {
  Viewer v(Framed());
  // No answer is set, so the frame question is cancelled and the viewer is due to close. The
  // forced close failure is then logged with the activation's origin.
  v.viewer.OnLoad();  // cancelled
  v.view.failClose = true;
  v.viewer.OnActivated();
  const std::string logged = ReadAll(v.dir / "Errores.Log");
  EXPECT_NE(logged.find(" Origen (Form_Activate-Codigo_Fuente): "), std::string::npos) << logged;
}

TEST(SourceViewer, RefreshReadsAgainAndAsksAgain) {
  Viewer v(Framed());
  v.input.answer = "0";
  v.viewer.OnLoad();
  v.view.search.text = "menu";
  v.viewer.OnSearch();
  EXPECT_NE(v.viewer.searchPosition(), 0);
  v.input.answer = "1";
  // A refresh asks the frame question again, shows the newly chosen frame, and resets the search
  // position to 0.
  v.viewer.OnRefresh();
  EXPECT_EQ(v.input.asked.size(), 2u);
  EXPECT_EQ(v.view.text, "<b>x</b>");
  EXPECT_EQ(v.viewer.searchPosition(), 0);
}

TEST(SourceViewer, SearchSelectsEachHitAndWraps) {
  struct Step {
    std::string text;
    // Start and length are counted in characters.
    std::pair<int, int> selection;  // start, length; {-1, 0}: none
    bool message;
    int position;
  };
  struct Case {
    std::string source;
    std::vector<Step> steps;
  };
  // The position is one past the start of the last hit, and the next search starts from it, so
  // "aa" goes 0, 1, then wraps back to 0. Matching ignores case, accented letters included. A
  // failed search selects nothing, shows one message and resets the position to 0.
  const Case cases[] = {
      {"aa", {{"a", {0, 1}, false, 1}, {"a", {1, 1}, false, 2}, {"a", {0, 1}, false, 1}}},
      {"uno DOS tres", {{"dos", {4, 3}, false, 5}, {"DOS", {4, 3}, false, 5}}},  // one hit wraps to itself
      {"uno dos", {{"cuatro", {-1, 0}, true, 0}}},
      {"Ñandú y ñandú", {{"ÑANDÚ", {0, 5}, false, 1}, {"ñandú", {8, 5}, false, 9}}},  // characters, any case
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    Viewer v({"", PageWith(c.source), {}});
    v.viewer.OnLoad();
    for (const Step& s : c.steps) {
      SCOPED_TRACE(s.text);
      v.view.selections.clear();
      v.messages.shown.clear();
      v.view.search.text = s.text;
      v.viewer.OnSearch();
      if (s.selection.first >= 0) {
        EXPECT_EQ(v.view.selections, (std::vector<std::pair<int, int>>{s.selection}));
      } else {
        EXPECT_TRUE(v.view.selections.empty());
      }
      EXPECT_EQ(v.messages.shown.size(), s.message ? 1u : 0u);
      EXPECT_EQ(v.viewer.searchPosition(), s.position);
    }
  }
}

TEST(SourceViewer, SearchTextsAreRememberedOnceEach) {
  Viewer v({"", PageWith("abc"), {}});
  v.viewer.OnLoad();
  v.view.search.text = "abc";
  v.viewer.OnSearchEnter();
  v.viewer.OnSearchEnter();
  v.view.search.text = "ABC";
  v.viewer.OnSearchEnter();
  v.view.search.text = "";
  v.viewer.OnSearch();
  // Pressing Enter twice on "abc" stores it once, but "ABC" is kept separately, so the repeat
  // check is case-sensitive. The empty search adds nothing.
  EXPECT_EQ(v.view.search.list, (std::vector<std::string>{"abc", "ABC"}));
}

TEST(SourceViewer, ShortWindowLeavesTheTextWhereItWas) {
  Viewer v({"", PageWith(""), {}});
  // At height 300 the text is not placed at all. At 6000 it is placed 345 from the top, full
  // width, and 6000 - 345 tall.
  v.viewer.OnResized(8000, 300, false);
  EXPECT_TRUE(v.view.placed.empty());
  v.viewer.OnResized(8000, 6000, false);
  EXPECT_EQ(v.view.placed, (std::vector<int>{0, 345, 8000, 5655}));
}

}  // namespace
}  // namespace kst
