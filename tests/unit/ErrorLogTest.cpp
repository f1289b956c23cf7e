/*
 * Checks how error entries are worded and stored. FormatEntry builds one quoted line from a local
 * time, the error text and the page's title and address. LogError stamps that line with the clock
 * and the page reader's answer, then appends it with CRLF. Report writes only when a StepRunner
 * has kept a failure. A log file that cannot be opened, or a page reader that throws, must never
 * reach the caller as an exception.
 */
#include "files/ErrorLog.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "core/StepRunner.h"
#include "doubles/Doubles.h"
#include "unit/TempDir.h"

namespace kst {
namespace {

using test::FakeClock;
using test::ReadAll;
using test::TempDir;

TEST(ErrorLog, LineFormat) {
  struct Case {
    LocalTime when;
    std::string text, title, address, line;
  };
  // The hour is not padded (9:05:07), and an exact midnight drops the time and its space
  // altogether. Inner quotes stay as they are. Each CR or LF becomes one space, so "a\r\nb" turns
  // into "a  b" with two spaces.
  const std::vector<Case> cases = {
      {{2026, 3, 4, 9, 5, 7},
       "Error: 91 Sin objeto Origen (BtnCerrarWeb_Click): Kestrun",
       "Inicio",
       "http://a.example/",
       "\"04/03/2026 9:05:07-Error: 91 Sin objeto Origen (BtnCerrarWeb_Click): Kestrun - Se estaba visitando la "
       "página : Inicio - Url: http://a.example/\""},
      {{2026, 3, 4, 0, 0, 0}, "x", "", "", "\"04/03/2026-x - Se estaba visitando la página :  - Url: \""},
      {{2026, 3, 4, 23, 59, 1},
       "dice \"hola\"",
       "t",
       "u",
       "\"04/03/2026 23:59:01-dice \"hola\" - Se estaba visitando la página : t - Url: u\""},
      {{2026, 3, 4, 12, 0, 0},
       "a\r\nb",
       "dos\nlíneas",
       "u\r",
       "\"04/03/2026 12:00:00-a  b - Se estaba visitando la página : dos líneas - Url: u \""},
  };
  for (const auto& c : cases) EXPECT_EQ(ErrorLog::FormatEntry(c.when, c.text, c.title, c.address), c.line);
}

TEST(ErrorLog, AppendsLinesAndRecreatesADeletedFile) {
  TempDir dir;
  FakeClock clock;
  PageInfo page{"Título", "http://x.example/"};
  ErrorLog log(dir / "Errores.Log", clock, [&] { return page; });
  log.LogError("uno");
  log.LogError("dos");
  std::string content = ReadAll(dir / "Errores.Log");
  // Both entries share one stamp because the clock double never moves, and each entry ends in
  // CRLF.
  EXPECT_EQ(content,
            "\"12/12/2026 9:05:07-uno - Se estaba visitando la página : Título - Url: http://x.example/\"\r\n"
            "\"12/12/2026 9:05:07-dos - Se estaba visitando la página : Título - Url: http://x.example/\"\r\n");
  std::filesystem::remove(dir / "Errores.Log");
  // With the file removed between entries, the next entry creates it again instead of failing.
  log.LogError("tres");
  EXPECT_NE(ReadAll(dir / "Errores.Log").find("-tres - "), std::string::npos);
}

TEST(ErrorLog, UnwritableLogAndFailingPageReadStaySilent) {
  TempDir dir;
  FakeClock clock;
  // A folder where the file should be: the log cannot be opened.
  std::filesystem::create_directory(dir / "Errores.Log");
  ErrorLog blocked(dir / "Errores.Log", clock, [] { return PageInfo{}; });
  EXPECT_NO_THROW(blocked.LogError("x"));

  ErrorLog noFolder(dir / "missing" / "Errores.Log", clock, [] { return PageInfo{}; });
  EXPECT_NO_THROW(noFolder.LogError("x"));

  // A page reader that throws still yields an entry, with an empty title and address.
  ErrorLog throwing(dir / "Otro.Log", clock, []() -> PageInfo { throw std::runtime_error("no view"); });
  throwing.LogError("x");
  EXPECT_EQ(ReadAll(dir / "Otro.Log"), "\"12/12/2026 9:05:07-x - Se estaba visitando la página :  - Url: \"\r\n");
}

TEST(StepRunner, KeepsTheLastFailureAndReportsOnlyThen) {
  TempDir dir;
  FakeClock clock;
  ErrorLog log(dir / "Errores.Log", clock, [] { return PageInfo{"t", "u"}; });

  StepRunner clean;
  clean.Step([] {});
  clean.Step([] { return Status(); });
  // No step failed, so Report writes nothing and the file is not even created.
  log.Report(clean, " Origen (X): ");
  EXPECT_FALSE(std::filesystem::exists(dir / "Errores.Log"));

  StepRunner run;
  int after = 0;
  run.Step([] { return Status(MakeFailure(5, "primero", "A")); });
  run.Step([] { throw FailureError(MakeFailure(-2147467259, "segundo", "WebView")); });
  run.Step([&] { ++after; });
  auto v = run.Get([]() -> Result<int> { return 7; });
  // Steps after a failure still run, and Get still returns its value. Only the most recent failure
  // is kept, so Compose builds the code, message, origin and source from the second one.
  EXPECT_EQ(after, 1);
  ASSERT_TRUE(v.has_value());
  EXPECT_EQ(*v, 7);
  EXPECT_EQ(run.Compose(" Origen (BtnCerrarWeb_Click): "),
            "Error: -2147467259 segundo Origen (BtnCerrarWeb_Click): WebView");
  log.Report(run, " Origen (BtnCerrarWeb_Click): ");
  EXPECT_EQ(ReadAll(dir / "Errores.Log"),
            "\"12/12/2026 9:05:07-Error: -2147467259 segundo Origen (BtnCerrarWeb_Click): WebView - Se estaba "
            "visitando la página : t - Url: u\"\r\n");
}

}  // namespace
}  // namespace kst
