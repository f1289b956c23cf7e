#include "files/EventFile.h"

#include <fcntl.h>

#include <cstdlib>
#include <string>

namespace kst {

std::unique_ptr<EventFile> EventFile::FromEnvironment() {
  const char* name = std::getenv(kEventFileVariable);
  if (!name || !*name) return nullptr;
  return Open(name);
}

std::unique_ptr<EventFile> EventFile::Open(const std::filesystem::path& file) {
  OwnFile opened = OpenOwnFile(file, O_WRONLY | O_APPEND | O_CREAT);
  if (!opened) return nullptr;
  return std::unique_ptr<EventFile>(new EventFile(std::move(opened.handle)));
}

void EventFile::Write(std::string_view kind, std::string_view text) noexcept {
  try {
    std::string line(kind);
    if (!text.empty()) {
      line += ' ';
      for (char c : text) line += c == '\r' || c == '\n' ? ' ' : c;
    }
    line += '\n';
    // One write: with O_APPEND a reader never sees half a line followed by another's.
    WriteAll(handle_.get(), line);
  } catch (...) {
    // A test's report never stops the program.
  }
}

}  // namespace kst
