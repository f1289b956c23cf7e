/*
 * Tests drive the options dialog, the about box and the internet options through fake dialog
 * hosts, where a callback plays the person by reading the view fields and firing the dialog's
 * events. Options keeps one temporary application folder holding the settings file Opciones.Kst
 * and Errores.Log, and its state and log outlive each Open, so a second Open in the same test sees
 * what the first left behind. The settings file is compared as fixed-width records built by Slot,
 * and failures are checked as lines in the log or as message boxes.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "dialogs/AboutBox.h"
#include "dialogs/InternetOptions.h"
#include "dialogs/OptionsDialog.h"
#include "doubles/CommandDoubles.h"
#include "unit/TempDir.h"

namespace kst {
namespace {

using namespace kst::test;

// Builds one settings record as the tests expect it on disk: the key padded with blanks to 25
// bytes, then the value padded to 1000, the whole padded to 2050, with longer keys or values cut.
// Record n therefore starts at byte 2050*n, and its value starts 25 bytes later, e.g. the second
// record's value begins at byte 2075.
std::string Slot(const std::string& key, const std::string& value) {
  std::string s = key;
  s.resize(25, ' ');
  std::string v = value;
  v.resize(1000, ' ');
  s += v;
  s.resize(2050, ' ');
  return s;
}

// The options dialog over a temporary application folder.
struct Options {
  TempDir dir;
  FakeClock clock;
  ErrorLog log{dir / "Errores.Log", clock, [] { return PageInfo{}; }};
  BrowserState state;
  FakeDialogs dialogs;
  FakeComboBox address;
  FakeLauncher launcher;
  FakeMessageBox messages;
  FakeTextWindows windows;
  std::filesystem::path file() const { return dir / "Opciones.Kst"; }
  // A fresh OptionsDialog is built over the same state, log and file for every call, so each Open
  // reads the settings file again; the callback is left on dialogs for the fake to run while the
  // dialog is shown.
  void Open(std::function<void(FakeOptionsView&, OptionsDialogEvents&)> person) {
    dialogs.onOptions = std::move(person);
    // The last argument is the address the email field shows by default, and the one the
    // log-failure message tells the person to write to.
    OptionsDialog(OptionsDialogParts{dialogs, address, launcher, messages, &windows}, state, log, SettingsFile(file()),
                  dir.path(), "errores@kestrun.example")
        .ShowModal();
  }
};

TEST(OptionsDialog, FirstOpenWithoutAFileShowsDefaultsAndWritesNothingOnCancel) {
  Options t;
  t.Open([](FakeOptionsView& v, OptionsDialogEvents& e) {
    EXPECT_EQ(v.startPage, "");
    EXPECT_EQ(v.popupCaption, "Pulsa para permitir Popups de publicidad");
    EXPECT_EQ(v.page, 1);
    EXPECT_EQ(v.email, "errores@kestrun.example");
    e.OnCancel();
  });
  // Opening creates the settings file with no content, and Cancel adds nothing to it.
  EXPECT_EQ(ReadAll(t.file()), "") << "opening creates the file empty, cancelling writes nothing";
  EXPECT_EQ(ReadAll(t.dir / "Errores.Log"), "");
}

TEST(OptionsDialog, ToggleThenCancelKeepsTheNewPolicyUntilTheStoredOneIsReadBack) {
  Options t;
  WriteAll(t.file(), Slot("PagInicio", "http://inicio.example/") + Slot("Popups", "0"));
  t.Open([](FakeOptionsView& v, OptionsDialogEvents& e) {
    EXPECT_EQ(v.startPage, "http://inicio.example/");
    e.OnPopupToggle();
    EXPECT_EQ(v.popupCaption, "Pulsa para NO permitir Popups de publicidad");
    e.OnCancel();
  });
  EXPECT_EQ(t.state.popupPolicy, 1) << "in force at once";
  // Byte 2075 is the first value byte of the second record, the stored Popups value, which Cancel
  // left as "0".
  EXPECT_EQ(ReadAll(t.file()).substr(2050 + 25, 1), "0") << "the file keeps the old value";

  t.Open([](FakeOptionsView& v, OptionsDialogEvents& e) {
    EXPECT_EQ(v.popupCaption, "Pulsa para permitir Popups de publicidad");
    e.OnCancel();
  });
  // The second Open reads the stored 0 back into the state, undoing the toggle that Cancel had
  // left in force.
  EXPECT_EQ(t.state.popupPolicy, 0) << "opening again puts the stored value back";

  // Without a stored policy the toggled one stays.
  Options u;
  // Here no Popups record exists, so the toggled value 1 survives both the Cancel and the
  // reopening.
  u.Open([](FakeOptionsView&, OptionsDialogEvents& e) {
    e.OnPopupToggle();
    e.OnCancel();
  });
  u.Open([](FakeOptionsView& v, OptionsDialogEvents& e) {
    EXPECT_EQ(v.popupCaption, "Pulsa para NO permitir Popups de publicidad");
    e.OnCancel();
  });
  EXPECT_EQ(u.state.popupPolicy, 1);
}

TEST(OptionsDialog, ToggleTwiceAndAcceptStoresTheValueShownAtOpening) {
  Options t;
  // Policy 1 is in force at opening; two toggles bring it back to 1, and Accept writes two full
  // records, 2 * 2050 = 4100 bytes.
  t.state.popupPolicy = 1;
  t.Open([](FakeOptionsView&, OptionsDialogEvents& e) {
    e.OnPopupToggle();
    e.OnPopupToggle();
    e.OnAccept();
  });
  const std::string bytes = ReadAll(t.file());
  ASSERT_EQ(bytes.size(), 4100u);
  // Compares the 25-byte key field of the second record plus the first value byte, "1".
  EXPECT_EQ(bytes.substr(2050, 26), Slot("Popups", "1").substr(0, 26));
}

TEST(OptionsDialog, AcceptWithoutChangesRewritesBothRecordsAndKeepsLaterSlots) {
  Options t;
  const std::string third = Slot("Popups", "7");
  // The stored start page carries blanks at both ends, a Popups value of -1 and a third record
  // after the two the dialog knows.
  WriteAll(t.file(), Slot("PagInicio", "  http://a.example/  ") + Slot("Popups", "-1") + third);
  t.Open([](FakeOptionsView& v, OptionsDialogEvents& e) {
    EXPECT_EQ(v.startPage, "http://a.example/");
    EXPECT_EQ(v.popupCaption, "Pulsa para NO permitir Popups de publicidad") << "-1 allows popups";
    e.OnAccept();
  });
  // After Accept the start page is written back without its blanks, the -1 stays as it was, and
  // the third record is kept byte for byte.
  EXPECT_EQ(ReadAll(t.file()), Slot("PagInicio", "http://a.example/") + Slot("Popups", "-1") + third);
}

TEST(OptionsDialog, TabsUseCurrentPageAndABlankStartPage) {
  Options t;
  t.address.SetText("typed never visited");
  t.Open([](FakeOptionsView& v, OptionsDialogEvents& e) {
    // Tab index 3 is taken; index 7 is ignored and the page stays at 3.
    e.OnTabSelected(3);
    EXPECT_EQ(v.page, 3);
    e.OnTabSelected(7);
    EXPECT_EQ(v.page, 3) << "any other index changes nothing";
    // The start page takes whatever text the address box holds, even an address never visited.
    e.OnUseCurrentPage();
    EXPECT_EQ(v.startPage, "typed never visited");
    v.startPage = "";
    e.OnAccept();
  });
  // An empty start page is still written as a full record, key plus blanks.
  EXPECT_EQ(ReadAll(t.file()).substr(0, 2050), Slot("PagInicio", ""));
  EXPECT_EQ(t.dialogs.optionsClosed, 1);
}

TEST(OptionsDialog, UnwritableSettingsFileLogsOneLinePerHandlerAndStillCloses) {
  // A folder in the file's place cannot be opened for writing, whatever rights the test runs with.
  Options t;
  // Both loading and accepting fail to reach the file, each writes its own log line tagged with
  // its origin, and the dialog still closes once.
  std::filesystem::create_directory(t.file());
  t.state.popupPolicy = 1;
  t.Open([](FakeOptionsView& v, OptionsDialogEvents& e) {
    EXPECT_EQ(v.popupCaption, "Pulsa para NO permitir Popups de publicidad") << "shows the values in force";
    v.startPage = "http://b.example/";
    e.OnAccept();
  });
  EXPECT_EQ(t.dialogs.optionsClosed, 1);
  const std::string log = ReadAll(t.dir / "Errores.Log");
  EXPECT_NE(log.find(" Origen (Form_Load-Opciones): "), std::string::npos) << log;
  EXPECT_NE(log.find(" Origen (Aceptar-Opciones): "), std::string::npos) << log;
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2) << log;
}

TEST(OptionsDialog, ErrorLogOpensInTheDesktopEditorOrTellsWhereItIs) {
  Options t;
  ASSERT_FALSE(std::filesystem::exists(t.dir / "Errores.Log"));
  t.Open([](FakeOptionsView&, OptionsDialogEvents& e) {
    // With no log yet, the log file is created and handed to the launcher, and no message is
    // shown.
    e.OnViewLog();
    e.OnCancel();
  });
  ASSERT_EQ(t.launcher.opened.size(), 1u);
  EXPECT_EQ(t.launcher.opened[0], t.dir / "Errores.Log");
  EXPECT_TRUE(std::filesystem::exists(t.dir / "Errores.Log")) << "a fresh install's log is created to be opened";
  EXPECT_TRUE(t.messages.shown.empty());

  // When the launcher cannot open the file, a critical message names the folder and the contact
  // address, and the failure itself is not logged.
  t.launcher.failOpen = true;
  t.Open([](FakeOptionsView&, OptionsDialogEvents& e) {
    e.OnViewLog();
    e.OnCancel();
  });
  ASSERT_EQ(t.messages.shown.size(), 1u);
  EXPECT_EQ(t.messages.shown[0].icon, MessageBox::Icon::Critical);
  EXPECT_EQ(t.messages.shown[0].text,
            "Ha ocurrido un error al intentar abrir el fichero de errores.\rPor favor abrá el fichero Errores.log "
            "manualmente (en el directorio: " +
                t.dir.path().string() + ").\rY comunique su contenido a : errores@kestrun.example");
  EXPECT_EQ(ReadAll(t.dir / "Errores.Log"), "") << "nothing is logged";

  // An existing log is opened as it stands.
  t.log.LogError("antes");
  const std::string before = ReadAll(t.dir / "Errores.Log");
  t.Open([](FakeOptionsView&, OptionsDialogEvents& e) {
    e.OnViewLog();
    e.OnCancel();
  });
  EXPECT_EQ(ReadAll(t.dir / "Errores.Log"), before);
}

TEST(OptionsDialog, WithoutAnEditorThatShowsItTheLogOpensInTheProgramsOwnWindow) {
  Options t;
  // With no default program for the log, nothing is launched; a notice explains it and the log
  // text is shown in a plain read-only window titled "Errores.Log (solo lectura)".
  t.launcher.defaultProgram.reset();
  t.log.LogError("Error: 5");
  t.Open([](FakeOptionsView&, OptionsDialogEvents& e) {
    e.OnViewLog();
    e.OnCancel();
  });
  EXPECT_TRUE(t.launcher.opened.empty());
  ASSERT_EQ(t.messages.shown.size(), 1u);
  EXPECT_EQ(t.messages.shown[0].text,
            "No hay ningún editor de textos gráfico para abrir Errores.Log. Se mostrará en una ventana del "
            "navegador, solo para leerlo.");
  ASSERT_EQ(t.windows.shown.size(), 1u);
  EXPECT_EQ(t.windows.shown[0].caption, "Errores.Log (solo lectura)");
  EXPECT_EQ(t.windows.shown[0].text, ReadAll(t.dir / "Errores.Log"));
  EXPECT_NE(t.windows.shown[0].text.find("Error: 5"), std::string::npos);
  EXPECT_EQ(t.windows.shown[0].kind, TextKind::Plain);

  // A log put in the program's folder as a link is not followed: the failure is said as for any log
  // that cannot be opened.
  std::filesystem::remove(t.dir / "Errores.Log");
  WriteAll(t.dir / "otro.txt", "secreto");
  // Errores.Log replaced by a link to another file: the read-only window is not shown again, a
  // critical message is shown instead, and the link's target is left untouched.
  std::filesystem::create_symlink(t.dir / "otro.txt", t.dir / "Errores.Log");
  t.Open([](FakeOptionsView&, OptionsDialogEvents& e) {
    e.OnViewLog();
    e.OnCancel();
  });
  EXPECT_EQ(t.windows.shown.size(), 1u);
  ASSERT_EQ(t.messages.shown.size(), 2u);
  EXPECT_EQ(t.messages.shown[1].icon, MessageBox::Icon::Critical);
  EXPECT_EQ(t.messages.shown[1].text.rfind("Ha ocurrido un error al intentar abrir el fichero de errores.", 0), 0u);
  EXPECT_EQ(ReadAll(t.dir / "otro.txt"), "secreto");
}

TEST(AboutBox, TextsAndClosing) {
  FakeDialogs dialogs;
  FakeLauncher launcher;
  FakeMessageBox messages;
  dialogs.onAbout = [](FakeAboutView& v, AboutBoxEvents& e) {
    EXPECT_EQ(v.caption, "Acerca de KestrunBrowser");
    EXPECT_EQ(v.title, "KestrunBrowser");
    // ProgramVersion{3, 1, 0} is shown as "Versión 3.1.0".
    EXPECT_EQ(v.version, "Versión 3.1.0");
    EXPECT_EQ(v.description.rfind("Navegador para los programadores y usuarios avanzados. Basado en WebKit.", 0), 0u);
    EXPECT_FALSE(v.disclaimer.empty());
    e.OnOk();
  };
  AboutBox(dialogs, launcher, messages, ProgramVersion{3, 1, 0}).ShowModal();
  EXPECT_EQ(dialogs.aboutClosed, 1);
}

TEST(AboutBox, StartSysInfoStartsTheFirstProgramOnPath) {
  TempDir dir;
  std::filesystem::create_directories(dir / "bin1");
  std::filesystem::create_directories(dir / "bin2");
  struct Case {
    std::vector<std::string> present;  // "folder/name"
    bool failStart;
    std::string started;  // "" : the message box
  };
  // A row lists the programs present; the expected path is the one started, and "" means the
  // unavailable message instead. The third row shows that the program list order wins over PATH
  // order; the fourth shows that, for one program, the first folder on PATH wins.
  for (const auto& c : std::vector<Case>{
           {{}, false, ""},
           {{"bin2/gnome-system-monitor"}, false, "bin2/gnome-system-monitor"},
           {{"bin2/hardinfo", "bin1/kinfocenter"}, false, "bin2/hardinfo"},  // list order before PATH order
           {{"bin1/kinfocenter", "bin2/kinfocenter"}, false, "bin1/kinfocenter"},
           {{"bin1/hardinfo"}, true, ""},  // found but cannot be started
       }) {
    std::string row = c.failStart ? "cannot start:" : "present:";
    for (const auto& p : c.present) row += " " + p;
    SCOPED_TRACE(row);
    // Clears the previous row's programs but keeps bin1 and bin2, since only regular files are
    // removed.
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir.path()))
      if (e.is_regular_file()) std::filesystem::remove(e.path());
    for (const auto& p : c.present) WriteAll(dir / p, "");
    FakeDialogs dialogs;
    FakeLauncher launcher;
    launcher.path = {dir / "bin1", dir / "bin2"};
    launcher.failStart = c.failStart;
    FakeMessageBox messages;
    AboutBox box(dialogs, launcher, messages, ProgramVersion{3, 1, 0});
    box.StartSysInfo();
    if (c.started.empty()) {
      ASSERT_EQ(messages.shown.size(), 1u);
      EXPECT_EQ(messages.shown[0].text, "La información del sistema no está disponible en este momento");
      EXPECT_EQ(messages.shown[0].icon, MessageBox::Icon::None);
    } else {
      EXPECT_TRUE(messages.shown.empty());
      ASSERT_EQ(launcher.started.size(), 1u);
      EXPECT_EQ(launcher.started[0], dir / c.started);
      // The program is started with no arguments.
      EXPECT_TRUE(launcher.startedArguments[0].empty());
    }
  }
}

TEST(InternetOptions, ShowsTheEngineSettingsAppliesOnAcceptAndClearsAfterConfirmation) {
  FakeDialogs dialogs;
  FakeEngine engine;
  // Cookie policy Never is shown as 2 in the view; 0 written back maps to AcceptAll, as checked at
  // the end of the test.
  engine.settings = {true, false, CookiePolicy::Never};
  FakeMessageBox messages;
  int historyCleared = 0;
  // The history-clearing callback counts its calls and returns a default Status, taken here as
  // success.
  InternetOptions options(dialogs, engine, messages, [&] {
    ++historyCleared;
    return Status();
  });
  dialogs.onInternet = [&](FakeInternetOptionsView& v, InternetOptionsEvents& e) {
    EXPECT_TRUE(v.javaScript);
    EXPECT_FALSE(v.images);
    EXPECT_EQ(v.cookies, 2);
    // The first request is answered No and clears nothing; the second, answered Yes, clears the
    // engine and calls the history callback once.
    e.OnClearBrowsingData();  // answered No
    EXPECT_EQ(engine.cleared, 0);
    messages.answerYes = true;
    e.OnClearBrowsingData();
    v.javaScript = false;
    v.cookies = 0;
    e.OnCancel();
  };
  options.ShowModal();
  EXPECT_EQ(engine.cleared, 1);
  EXPECT_EQ(historyCleared, 1);
  EXPECT_EQ(engine.applied, 0) << "cancel changes nothing";
  // Three messages: the two questions, then the done notice.
  ASSERT_EQ(messages.shown.size(), 3u);
  EXPECT_EQ(messages.shown[2].text, kClearDataDone);

  dialogs.onInternet = [](FakeInternetOptionsView& v, InternetOptionsEvents& e) {
    v.javaScript = false;
    v.images = true;
    v.cookies = 0;
    e.OnAccept();
  };
  options.ShowModal();
  EXPECT_EQ(engine.applied, 1);
  EXPECT_FALSE(engine.settings.javaScript);
  EXPECT_TRUE(engine.settings.images);
  EXPECT_EQ(engine.settings.cookies, CookiePolicy::AcceptAll);
}

TEST(InternetOptions, AFailedClearingIsTold) {
  FakeDialogs dialogs;
  FakeEngine engine;
  engine.failClear = true;
  FakeMessageBox messages;
  messages.answerYes = true;
  // No history callback is given, and the engine fails to clear.
  InternetOptions options(dialogs, engine, messages, nullptr);
  dialogs.onInternet = [](FakeInternetOptionsView&, InternetOptionsEvents& e) {
    e.OnClearBrowsingData();
    e.OnCancel();
  };
  options.ShowModal();
  ASSERT_EQ(messages.shown.size(), 2u);
  // After the confirmation, the failure message is kClearDataFailed followed by the engine's
  // reason text, with a critical icon.
  EXPECT_EQ(messages.shown[1].text, std::string(kClearDataFailed) + "busy");
  EXPECT_EQ(messages.shown[1].icon, MessageBox::Icon::Critical);
}

}  // namespace
}  // namespace kst
