// The program's own files in its folder: never written through a link or into a file of someone
// else, and readable by the person alone.
#include "core/OwnFiles.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "doubles/DomDoubles.h"
#include "doubles/Doubles.h"
#include "doubles/FrameChoiceDoubles.h"
#include "doubles/ToolWindowDoubles.h"
#include "files/ErrorLog.h"
#include "files/EventFile.h"
#include "files/SettingsFile.h"
#include "session/SessionStore.h"
#include "tools/SourceViewer.h"
#include "unit/TempDir.h"

namespace kst {
namespace {

namespace fs = std::filesystem;
using namespace kst::test;

// Owner and group given to the file in the AnotherPersons case, so that it belongs to someone
// other than the test.
constexpr uid_t kNobody = 65534;

// lstat reads a link itself rather than its target; 07777 keeps the permission and special bits,
// and 0xffff on failure matches no expected mode.
unsigned ModeOf(const fs::path& p) {
  struct stat st {};
  return ::lstat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0xffffu;
}

// A page whose markup is too long for the viewer, and the viewer over the program's folder: its
// hand-off writes Temporal.txt there.
struct LongSource {
  // Declared before log and viewer, whose initializers use it.
  fs::path folder;
  FakeClock clock;
  FakeViewSet views;
  FakeEventLoop loop;
  FakeMessageBox messages{&loop};
  FakeInputBox input{&loop};
  FakeLauncher launcher;
  FakeTextWindows windows;
  TabModel tabs;
  ErrorLog log{folder / "Errores.Log", clock, [] { return PageInfo{}; }};
  FakeSourceViewerView view;
  // The viewer gets the folder as the place for its hand-off file, plus the fake launcher and text
  // windows that record what it opened.
  SourceViewer viewer{view, {views, tabs, input, messages, launcher, log, folder, &windows}};

  explicit LongSource(fs::path where) : folder(std::move(where)) {
    const FakeElement page{"HTML", "", std::string(60001, 'a'), {{"BODY", "", "", {}}}};
    views[0].document = FakeDom::Document(MakePage({"", page, {}}));
  }
  void Show() { viewer.OnLoad(); }
};

// The file the tests name for the program's events (any name: the tests choose it).
constexpr const char* kEventFileName = "eventos.txt";

// What each of the program's files does when the program next uses it, with what it reports.
// Returns "" when the file was refused as the program reports a file it may not use.
std::string UseProgramFile(const std::string& name, const fs::path& folder) {
  test::FakeClock clock;
  // Each of the three named files is used through its own class, as the program would use it; any
  // other name falls through to the source viewer, which writes Temporal.txt.
  if (name == "Errores.Log") {
    ErrorLog log(folder / name, clock, [] { return PageInfo{"Banco", "https://banco.example/"}; });
    log.CreateIfMissing();
    log.LogError("Error: 5");
    std::string text;
    // A nonzero result from ReadText counts as refused.
    return log.ReadText(text) != 0 ? "" : "read: " + text;
  }
  if (name == kEventFileName) {
    auto events = EventFile::Open(folder / name);
    // Open yields nothing when the file is refused.
    if (!events) return "";
    events->Write("load", "1 https://banco.example/");
    return "used";
  }
  if (name == "Opciones.Kst") {
    SettingsFile settings(folder / name);
    const Status written = settings.WriteSettings("https://banco.example/", 1);
    const Status read = settings.ReadSettings(1, ScanFailures::Stop, {});
    // Either step working counts as use; when both fail, each failure must be the
    // permission-denied one with that description, or its description is returned so the test
    // shows it.
    if (written.ok() || read.ok()) return "used";
    for (const Status* s : {&written, &read})
      if (s->failure().number != err::kPermissionDenied || s->failure().description != "Permiso denegado")
        return "reported as " + s->failure().description;
    return "";
  }
  LongSource source(folder);
  source.Show();
  // The viewer counts as having used Temporal.txt only if it launched something or showed a text
  // window.
  if (!source.launcher.opened.empty() || !source.windows.shown.empty()) return "opened";
  return "";
}

TEST(OwnFiles, ALinkOrAnotherPersonsFileInTheirPlaceIsRefusedAndLeftAsItIs) {
  enum class Kind { Link, DanglingLink, AnotherPersons, Fifo };
  struct Case {
    const char* name;
    Kind kind;
    const char* why = "";
  };
  const Case cases[] = {
      {.name = "Errores.Log", .kind = Kind::Link},
      {.name = "Opciones.Kst", .kind = Kind::Link},
      {.name = "Temporal.txt", .kind = Kind::Link},
      {.name = "Errores.Log", .kind = Kind::DanglingLink, .why = "the target must not be created"},
      {.name = "Opciones.Kst", .kind = Kind::DanglingLink, .why = "the target must not be created"},
      {.name = "Temporal.txt", .kind = Kind::DanglingLink, .why = "the target must not be created"},
      {.name = "Errores.Log", .kind = Kind::AnotherPersons},
      {.name = "Opciones.Kst", .kind = Kind::AnotherPersons},
      {.name = "Temporal.txt", .kind = Kind::AnotherPersons},
      {.name = "Errores.Log", .kind = Kind::Fifo, .why = "no one reads it: the write would wait for ever"},
      {.name = "Opciones.Kst", .kind = Kind::Fifo},
      {.name = kEventFileName, .kind = Kind::Link},
      {.name = kEventFileName, .kind = Kind::DanglingLink, .why = "the target must not be created"},
      {.name = kEventFileName, .kind = Kind::AnotherPersons},
      {.name = kEventFileName, .kind = Kind::Fifo, .why = "no one reads it: the write would wait for ever"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " kind " + std::to_string(static_cast<int>(c.kind)) + " " + c.why);
    // Giving a file to another owner needs root, so this kind is skipped otherwise.
    if (c.kind == Kind::AnotherPersons && ::geteuid() != 0) continue;  // only root can give a file away
    TempDir dir;
    // The files live in a subfolder, so the link target lies outside it and the final listing sees
    // only the folder's own entries.
    const fs::path folder = dir / "app";
    fs::create_directory(folder);
    const fs::path target = dir / "elsewhere.txt";
    const fs::path file = folder / c.name;
    const std::string theirs = "el archivo de otra persona\n";
    switch (c.kind) {
      case Kind::Link:
        WriteAll(target, theirs);
        // A link to an existing file holding someone else's text.
        fs::create_symlink(target, file);
        break;
      case Kind::DanglingLink:
        // A link to a path that does not exist.
        fs::create_symlink(target, file);
        break;
      case Kind::AnotherPersons:
        WriteAll(file, theirs);
        fs::permissions(file, fs::perms(0644));
        ASSERT_EQ(::chown(file.c_str(), kNobody, kNobody), 0);
        break;
      case Kind::Fifo:
        // A FIFO that no one reads.
        ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
        break;
    }

    // Every case must be refused.
    EXPECT_EQ(UseProgramFile(c.name, folder), "");

    // The thing in the file's place must then be left as it was found.
    switch (c.kind) {
      case Kind::Link:
        EXPECT_TRUE(fs::is_symlink(file));
        EXPECT_EQ(ReadAll(target), theirs);
        break;
      case Kind::DanglingLink:
        EXPECT_TRUE(fs::is_symlink(file));
        EXPECT_FALSE(fs::exists(target));
        break;
      case Kind::AnotherPersons:
        EXPECT_EQ(ReadAll(file), theirs);
        EXPECT_EQ(ModeOf(file), 0644u) << "its permissions are not the program's to change";
        break;
      case Kind::Fifo:
        EXPECT_TRUE(fs::is_fifo(file));
        break;
    }
    // Nothing else appeared in the folder (no new file left half-written beside Temporal.txt).
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{c.name});
  }
}

TEST(OwnFiles, TheFilesTheProgramCreatesAreThePersonsAlone) {
  struct Case {
    const char* name;
    bool existsBefore;  // as an earlier version left it, readable by everyone
    const char* why = "";
  };
  const Case cases[] = {
      {.name = "Errores.Log", .existsBefore = false},
      {.name = "Opciones.Kst", .existsBefore = false},
      {.name = "Temporal.txt", .existsBefore = false},
      {.name = "Errores.Log", .existsBefore = true, .why = "others lose their access"},
      {.name = "Opciones.Kst", .existsBefore = true, .why = "others lose their access"},
      {.name = "Temporal.txt", .existsBefore = true, .why = "replaced by a new file"},
      {.name = kEventFileName, .existsBefore = false},
      {.name = kEventFileName, .existsBefore = true, .why = "others lose their access"},
  };
  // Whatever the umask lets through: the files must not depend on it.
  const mode_t umaskBefore = ::umask(0);
  // With the umask at 0, any mode the code does not set itself would come out readable by others,
  // so 0600 shows the code sets it.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.existsBefore ? " existing" : " new") + " " + c.why);
    TempDir dir;
    const fs::path file = dir / c.name;
    if (c.existsBefore) {
      // An empty file given 0644 beforehand.
      WriteAll(file, "");
      fs::permissions(file, fs::perms(0644));
    }
    // Not "" means the file was used rather than refused.
    EXPECT_NE(UseProgramFile(c.name, dir.path()), "");
    EXPECT_EQ(ModeOf(file), 0600u);
  }

  TempDir dir;
  SessionStore session(dir / "state" / "kestrun");
  // Both calls write into the session folder, and every entry there is then checked.
  ASSERT_TRUE(session.MarkRunning().ok());
  ASSERT_TRUE(session.Save(Session{}).ok());
  EXPECT_EQ(ModeOf(dir / "state" / "kestrun"), 0700u) << "the session's folder";
  for (const auto& e : fs::directory_iterator(dir / "state" / "kestrun")) {
    SCOPED_TRACE(e.path().filename().string());
    EXPECT_EQ(ModeOf(e.path()), 0600u);
  }
  ::umask(umaskBefore);
}

TEST(OwnFiles, TemporalTxtIsReplacedWholeByANewFile) {
  TempDir dir;
  const fs::path file = dir / "Temporal.txt";
  // The old text is longer than the new one, so any leftover tail would show in the read.
  WriteAll(file, "un texto anterior mucho más largo que el nuevo");
  struct stat before {};
  ASSERT_EQ(::stat(file.c_str(), &before), 0);
  // 0 on success; a failure comes back as an error number such as ENOENT.
  EXPECT_EQ(ReplaceOwnFile(file, "nuevo"), 0);
  EXPECT_EQ(ReadAll(file), "nuevo");
  struct stat after {};
  ASSERT_EQ(::stat(file.c_str(), &after), 0);
  EXPECT_NE(before.st_ino, after.st_ino) << "a new file took the name";
  // A missing folder is not created.
  EXPECT_EQ(ReplaceOwnFile(dir / "missing" / "Temporal.txt", "x"), ENOENT);
  // A bare name with no folder is refused with ENOENT rather than written in the working
  // directory.
  EXPECT_EQ(ReplaceOwnFile("Temporal.txt", "x"), ENOENT) << "never the current folder";
}

}  // namespace
}  // namespace kst
