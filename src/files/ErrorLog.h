// The error log, Errores.Log: one quoted line per trapped failure, appended, never read back.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "core/Clock.h"
#include "core/StepRunner.h"

namespace kst {

// Title and address of the page in the active tab, as the log line names them.
struct PageInfo {
  std::string title;
  std::string address;
};

class ErrorLog {
 public:
  using PageSource = std::function<PageInfo()>;
  ErrorLog(std::filesystem::path file, const Clock& clock, PageSource activePage);

  // Appends one entry. Never fails towards its caller: a log that cannot be written stays silent.
  void LogError(const std::string& text) noexcept;
  // Writes the steps' composed failure line when a step failed; nothing otherwise.
  void Report(const StepRunner& run, std::string_view origin) noexcept;

  const std::filesystem::path& path() const { return file_; }
  // Creates the log empty when there is none yet, so that it can be opened before the first entry;
  // an existing log is left as it is.
  void CreateIfMissing() const noexcept;
  // The whole log as it stands, read as the program writes it (never through a link). Returns 0 or
  // the errno of the failure.
  int ReadText(std::string& text) const;

  // The entry as written, without the line end.
  static std::string FormatEntry(const LocalTime& when, const std::string& text, const std::string& title,
                                 const std::string& address);
  // Short date, a blank and the long time; a time of exactly midnight gives the date alone.
  static std::string GeneralDate(const LocalTime& t);

 private:
  std::filesystem::path file_;
  const Clock& clock_;
  PageSource activePage_;
};

}  // namespace kst
