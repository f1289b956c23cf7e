#include "files/ErrorLog.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include "core/OwnFiles.h"

namespace kst {

namespace {

// One entry is one line: line breaks inside any part would split it.
std::string OneLine(std::string s) {
  for (char& c : s)
    if (c == '\r' || c == '\n') c = ' ';
  return s;
}

}  // namespace

ErrorLog::ErrorLog(std::filesystem::path file, const Clock& clock, PageSource activePage)
    : file_(std::move(file)), clock_(clock), activePage_(std::move(activePage)) {}

std::string ErrorLog::GeneralDate(const LocalTime& t) {
  char buf[64];
  if (t.hour == 0 && t.minute == 0 && t.second == 0) {
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", t.day, t.month, t.year);
  } else {
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %d:%02d:%02d", t.day, t.month, t.year, t.hour, t.minute, t.second);
  }
  return buf;
}

std::string ErrorLog::FormatEntry(const LocalTime& when, const std::string& text, const std::string& title,
                                  const std::string& address) {
  // Appended piece by piece: GCC 12 at -O3 misreads the chain of temporaries as overlapping copies.
  std::string entry = "\"";
  entry += GeneralDate(when);
  entry += '-';
  entry += OneLine(text);
  entry += " - Se estaba visitando la página : ";
  entry += OneLine(title);
  entry += " - Url: ";
  entry += OneLine(address);
  entry += '"';
  return entry;
}

void ErrorLog::CreateIfMissing() const noexcept { (void)OpenOwnFile(file_, O_WRONLY | O_APPEND | O_CREAT); }

int ErrorLog::ReadText(std::string& text) const { return ReadOwnFile(file_, text); }

void ErrorLog::LogError(const std::string& text) noexcept {
  try {
    // No folder for the program's files (a path without one): nothing is written anywhere.
    if (!file_.is_absolute()) return;
    // Never through a link: the log holds the titles and addresses of the person's pages.
    OwnFile log = OpenOwnFile(file_, O_WRONLY | O_APPEND | O_CREAT);
    if (!log) return;
    LocalTime now{};
    PageInfo page;
    try {
      now = clock_.Now();
    } catch (...) {
    }
    try {
      if (activePage_) page.title = activePage_().title;
    } catch (...) {
    }
    try {
      if (activePage_) page.address = activePage_().address;
    } catch (...) {
    }
    std::string line = FormatEntry(now, text, page.title, page.address) + "\r\n";
    // One write call, so that the line lands whole even if another program appends too.
    ssize_t ignored = ::write(log.handle.get(), line.data(), line.size());
    (void)ignored;
  } catch (...) {
  }
}

void ErrorLog::Report(const StepRunner& run, std::string_view origin) noexcept {
  if (!run.failed()) return;
  try {
    LogError(run.Compose(origin));
  } catch (...) {
  }
}

}  // namespace kst
