// What happened in the program, one line per event, for the end-to-end tests to wait on instead of
// polling the screen. Written only when KESTRUN_EVENT_FILE names a file; nothing otherwise.
#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

#include "core/OwnFiles.h"

namespace kst {

inline constexpr const char* kEventFileVariable = "KESTRUN_EVENT_FILE";

class EventFile {
 public:
  // The file the environment names, opened to append as the program's other own files are (never
  // through a link, 0600); nullptr when none is named or it cannot be opened.
  static std::unique_ptr<EventFile> FromEnvironment();
  static std::unique_ptr<EventFile> Open(const std::filesystem::path& file);

  // Appends "kind text": the text (a title, an address) is a page's, so its line ends become blanks
  // and one event stays one line.
  void Write(std::string_view kind, std::string_view text = {}) noexcept;

 private:
  explicit EventFile(FileHandle handle) : handle_(std::move(handle)) {}
  FileHandle handle_;
};

}  // namespace kst
