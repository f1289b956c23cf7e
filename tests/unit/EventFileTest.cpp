// The events the tests wait on: one line each, appended, and nothing at all unless a test names the file.
#include "files/EventFile.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "unit/TempDir.h"

namespace kst {
namespace {

using namespace kst::test;

TEST(EventFile, EachEventIsOneLineAppendedEvenWhenAPageTitleHasLineEnds) {
  TempDir dir;
  const auto file = dir / "eventos.txt";
  WriteAll(file, "tab-added 2\n");  // an earlier start of the program in the same test
  auto events = EventFile::Open(file);
  ASSERT_TRUE(events);
  events->Write("caption", "Kestrun Browser 3.1-Uno\r\nload 1 http://falso/");
  events->Write("menu-shown");
  events->Write("load", "1 http://127.0.0.1/ñandú.html");
  EXPECT_EQ(ReadAll(file),
            "tab-added 2\n"
            "caption Kestrun Browser 3.1-Uno  load 1 http://falso/\n"
            "menu-shown\n"
            "load 1 http://127.0.0.1/ñandú.html\n");
}

TEST(EventFile, NoFileWithoutTheVariableNorWithARelativeName) {
  TempDir dir;
  ::unsetenv(kEventFileVariable);
  EXPECT_FALSE(EventFile::FromEnvironment());
  ::setenv(kEventFileVariable, "", 1);
  EXPECT_FALSE(EventFile::FromEnvironment());
  ::setenv(kEventFileVariable, "eventos.txt", 1);
  EXPECT_FALSE(EventFile::FromEnvironment()) << "a name relative to wherever the program was started";
  ::setenv(kEventFileVariable, (dir / "eventos.txt").c_str(), 1);
  EXPECT_TRUE(EventFile::FromEnvironment());
  ::unsetenv(kEventFileVariable);
  EXPECT_TRUE(std::filesystem::exists(dir / "eventos.txt"));
}

}  // namespace
}  // namespace kst
