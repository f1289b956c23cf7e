#include "core/AppFolder.h"

#include <gtest/gtest.h>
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
