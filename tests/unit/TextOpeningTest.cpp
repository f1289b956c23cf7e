// Opening Temporal.txt and Errores.Log when the desktop has no editor that shows them.
#include "tools/TextOpening.h"

#include <gtest/gtest.h>

#include "doubles/Doubles.h"

namespace kst {
namespace {

using namespace kst::test;

// Each case sets the desktop's default program and whether a terminal exists. It then checks the
// one path OpenTextFile took: either the file went to the desktop, or an information message was
// shown followed by a read-only window with the file's text.
TEST(TextOpening, TheDesktopsEditorWhenItShowsTheTextOtherwiseTheProgramsOwnWindow) {
  struct Case {
    std::optional<DesktopProgram> program;
    bool terminal;
    bool desktop;  // the desktop's program is started; otherwise the program's own window
    const char* why;
  };
  const Case cases[] = {
      {.program = DesktopProgram{.name = "Editor de textos"}, .terminal = false, .desktop = true, .why = "graphical"},
      {.program = std::nullopt, .terminal = true, .desktop = false, .why = "the desktop names no program"},
      {.program = DesktopProgram{.name = "Vim", .runsInTerminal = true},
       .terminal = false,
       .desktop = false,
       .why = "a terminal program and no terminal to run it in"},
      {.program = DesktopProgram{.name = "Vim", .runsInTerminal = true},
       .terminal = true,
       .desktop = true,
       .why = "a terminal program in a terminal emulator"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    FakeLauncher launcher;
    launcher.defaultProgram = c.program;
    launcher.terminal = c.terminal;
    FakeMessageBox messages;
    FakeTextWindows windows;
    // Counts calls to the reader lambda, so the desktop path can be shown never to read the file.
    int reads = 0;
    // The reader is handed in as a callback, so OpenTextFile decides whether the file is read at
    // all.
    const Status s = OpenTextFile({launcher, messages, &windows}, "/carpeta/Errores.Log", TextKind::Plain,
                                  [&]() -> Result<std::string> {
                                    ++reads;
                                    return std::string("\"una línea\"\r\n");
                                  });
    EXPECT_TRUE(s.ok());
    // DesktopCanShowText is asked on its own with the same launcher, so its verdict must agree
    // with where OpenTextFile sent the file.
    EXPECT_EQ(DesktopCanShowText(launcher, "/carpeta/Errores.Log"), c.desktop);
    if (c.desktop) {
      EXPECT_EQ(launcher.opened, std::vector<std::filesystem::path>{"/carpeta/Errores.Log"});
      EXPECT_TRUE(messages.shown.empty());
      EXPECT_TRUE(windows.shown.empty());
      EXPECT_EQ(reads, 0) << "the file is read only for the program's own window";
      continue;
    }
    EXPECT_TRUE(launcher.opened.empty()) << "a terminal program without a terminal would show nothing";
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text,
              "No hay ningún editor de textos gráfico para abrir Errores.Log. Se mostrará en una ventana del "
              "navegador, solo para leerlo.");
    EXPECT_EQ(messages.shown[0].icon, MessageBox::Icon::Information);
    ASSERT_EQ(windows.shown.size(), 1u);
    EXPECT_EQ(windows.shown[0].caption, "Errores.Log (solo lectura)");
    // The text reaches the window byte for byte as the reader returned it, quotes and CRLF
    // included.
    EXPECT_EQ(windows.shown[0].text, "\"una línea\"\r\n");
    EXPECT_EQ(windows.shown[0].kind, TextKind::Plain);
  }
}

TEST(TextOpening, AFileThatCannotBeReadIsTheFailureAndNothingShows) {
  FakeLauncher launcher;
  // With no default program the own-window path is taken, the only path that calls the reader.
  launcher.defaultProgram.reset();
  FakeMessageBox messages;
  FakeTextWindows windows;
  const Status s = OpenTextFile({launcher, messages, &windows}, "/carpeta/Errores.Log", TextKind::Plain,
                                []() -> Result<std::string> { return MakeFailure(err::kPathAccess, "no"); });
  // The reader's failure comes back as the result unchanged, with its error number, and it stops
  // both the message and the window.
  ASSERT_FALSE(s.ok());
  EXPECT_EQ(s.failure().number, err::kPathAccess);
  EXPECT_TRUE(messages.shown.empty()) << "the caller says what failed";
  EXPECT_TRUE(windows.shown.empty());
}

}  // namespace
}  // namespace kst
