#include "app/AppFolder.h"

#include <gtest/gtest.h>

#include "unit/TempDir.h"

namespace kst {
namespace {

TEST(AppFolder, ExecutableFolderWhenWritableElseConfigFolder) {
  test::TempDir dir;
  auto exe = dir / "bin";
  std::filesystem::create_directory(exe);
  EXPECT_EQ(ChooseApplicationFolder(exe, dir / "config", CanWriteFolder), exe);
  auto chosen = ChooseApplicationFolder(exe, dir / "config", [](const auto&) { return false; });
  EXPECT_EQ(chosen, dir / "config" / "kestrun");
  EXPECT_TRUE(std::filesystem::is_directory(chosen));
  EXPECT_FALSE(CanWriteFolder(dir / "missing"));
}

TEST(AppFolder, CommandLineJoinedBySingleBlanks) {
  const char* none[] = {"kestrun"};
  const char* args[] = {"kestrun", " a", "b c", ""};
  EXPECT_EQ(JoinCommandLine(1, none), "");
  EXPECT_EQ(JoinCommandLine(4, args), " a b c ");
}

}  // namespace
}  // namespace kst
