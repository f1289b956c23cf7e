#include "core/AppFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/ErrorLog.h"
#include "files/SettingsFile.h"
#include "doubles/Doubles.h"
#include "unit/TempDir.h"

namespace kst {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// Runs the test from inside a folder of its own, so that anything written to the current folder
// shows up there.
class InFolder {
 public:
  explicit InFolder(const fs::path& folder) : before_(fs::current_path()) { fs::current_path(folder); }
  ~InFolder() {
    std::error_code ec;
    fs::current_path(before_, ec);
  }

 private:
  fs::path before_;
};

TEST(AppFolder, Choice) {
  enum class Config { Usable, Missing, IsAFile, Relative };
  struct Case {
    bool exeWritable;
    Config config;
    bool relativeExe = false;
    const char* expect;  // "exe", "config" or "" for none
    const char* why = "";
  };
  const Case cases[] = {
      {.exeWritable = true, .config = Config::Usable, .expect = "exe"},
      {.exeWritable = false, .config = Config::Usable, .expect = "config", .why = "created under the config home"},
      {.exeWritable = false, .config = Config::Missing, .expect = "", .why = "no HOME, no XDG_CONFIG_HOME"},
      {.exeWritable = false, .config = Config::IsAFile, .expect = "", .why = "the folder cannot be created"},
      {.exeWritable = false, .config = Config::Relative, .expect = "", .why = "would land in the current folder"},
      {.exeWritable = true,
       .config = Config::Usable,
       .relativeExe = true,
       .expect = "config",
       .why = "an executable folder that is not absolute is not used"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    TempDir dir;
    InFolder here(dir.path());
    fs::path exe = dir / "bin";
    fs::create_directory(exe);
    if (c.relativeExe) exe = "bin";
    fs::path config;
    switch (c.config) {
      case Config::Usable:
        config = dir / "config";
        break;
      case Config::Missing:
        break;
      case Config::IsAFile:
        config = dir / "config";
        test::WriteAll(config, "x");
        break;
      case Config::Relative:
        config = "config";
        break;
    }
    const bool writable = c.exeWritable;
    fs::path chosen = ChooseApplicationFolder(exe, config, [&](const fs::path&) { return writable; });
    const std::string expect = c.expect;
    if (expect == "exe") {
      EXPECT_EQ(chosen, exe);
    } else if (expect == "config") {
      EXPECT_EQ(chosen, dir / "config" / "kestrun");
      EXPECT_TRUE(fs::is_directory(chosen));
    } else {
      EXPECT_TRUE(chosen.empty()) << chosen;
    }
    if (c.config == Config::Relative) {
      EXPECT_FALSE(fs::exists(dir / "config"));
    }
  }
}

unsigned ModeOf(const fs::path& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0xffffu;
}

// Someone else who may write in the executable's folder could put a link there named as one of the
// program's files: the program then keeps its files in the person's own folder instead.
TEST(AppFolder, AFolderSomeoneElseMayWriteInIsNotUsed) {
  constexpr uid_t kNobody = 65534;
  struct Case {
    unsigned mode;
    bool anotherPersons = false;
    bool used;
    const char* why;
  };
  const Case cases[] = {
      {.mode = 0755, .used = true, .why = "the person's own"},
      {.mode = 0700, .used = true, .why = "the person's alone"},
      {.mode = 0775, .used = false, .why = "the group may write"},
      {.mode = 0757, .used = false, .why = "everyone may write"},
      {.mode = 01777, .used = false, .why = "a shared folder such as /tmp, sticky or not"},
      {.mode = 0755, .anotherPersons = true, .used = false, .why = "another user's folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    if (c.anotherPersons && ::geteuid() != 0) continue;  // only root can give a folder away
    TempDir dir;
    const fs::path exe = dir / "bin";
    fs::create_directory(exe);
    ASSERT_EQ(::chmod(exe.c_str(), c.mode), 0);
    if (c.anotherPersons) {
      ASSERT_EQ(::chown(exe.c_str(), kNobody, kNobody), 0);
    }
    const fs::path chosen = ChooseApplicationFolder(exe, dir / "config", [](const fs::path&) { return true; });
    EXPECT_EQ(chosen, c.used ? exe : dir / "config" / "kestrun");
    if (!c.used) {
      EXPECT_EQ(ModeOf(chosen), 0700u) << "the folder made instead is the person's alone";
    }
  }
}

TEST(AppFolder, TheFolderInTheConfigHomeIsThePersonsAlone) {
  TempDir dir;
  const fs::path fallback = dir / "config" / "kestrun";
  fs::create_directories(fallback);
  ASSERT_EQ(::chmod(fallback.c_str(), 0777), 0);
  const auto notWritable = [](const fs::path&) { return false; };
  EXPECT_EQ(ChooseApplicationFolder(dir / "bin", dir / "config", notWritable), fallback);
  EXPECT_EQ(ModeOf(fallback), 0700u) << "an earlier version's folder is closed to others";
  if (::geteuid() != 0) return;  // only root can give a folder away
  ASSERT_EQ(::chown(fallback.c_str(), 65534, 65534), 0);
  EXPECT_TRUE(ChooseApplicationFolder(dir / "bin", dir / "config", notWritable).empty())
      << "another user's folder is not the program's";
}

TEST(AppFolder, WritableFolderIsTriedNotGuessed) {
  TempDir dir;
  EXPECT_TRUE(CanWriteFolder(dir.path()));
  EXPECT_TRUE(fs::is_empty(dir.path())) << "the probe file is removed";
  EXPECT_FALSE(CanWriteFolder(dir / "missing"));
  EXPECT_FALSE(CanWriteFolder(fs::path()));
}

// With no application folder the window is handed the bare file names: the settings file then
// fails to open (the load's own failure path) and the log stays silent, and neither file appears
// in the folder the program was started from.
TEST(AppFolder, NoFolderWritesNothingInTheCurrentFolder) {
  TempDir dir;
  InFolder here(dir.path());
  const fs::path none;

  SettingsFile settings(none / "Opciones.Kst");
  EXPECT_FALSE(settings.ReadSettings(1, ScanFailures::Stop, {}).ok());
  EXPECT_FALSE(settings.WriteSettings("about:blank", 0).ok());

  test::FakeClock clock;
  ErrorLog log(none / "Errores.Log", clock, [] { return PageInfo{"t", "u"}; });
  log.LogError("Error: 5");

  EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST(AppFolder, CommandLineJoinedBySingleBlanks) {
  const char* none[] = {"kestrun"};
  const char* args[] = {"kestrun", " a", "b c", ""};
  EXPECT_EQ(JoinCommandLine(1, none), "");
  EXPECT_EQ(JoinCommandLine(4, args), " a b c ");
}

}  // namespace
}  // namespace kst
