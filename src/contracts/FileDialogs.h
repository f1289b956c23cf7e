// The desktop's file choosers, modal (a nested event loop: see EventLoop.h).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kst {

struct FileFilter {
  std::string description;            // "Páginas HTML (*.htm;*.html)"
  std::vector<std::string> patterns;  // "*.htm", "*.html"
};

// Reads a filter in the classic form "description|patterns|description|patterns|", patterns
// separated by ";".
std::vector<FileFilter> ParseFileFilters(const std::string& classic);

class FileDialogs {
 public:
  virtual ~FileDialogs() = default;
  // The chosen file; nothing when the person cancelled.
  virtual std::optional<std::filesystem::path> ChooseFileToOpen(const std::string& title,
                                                                const std::vector<FileFilter>& filters) = 0;
  virtual std::optional<std::filesystem::path> ChooseFileToSave(const std::string& title,
                                                                const std::string& suggestedName,
                                                                const std::vector<FileFilter>& filters) = 0;
};

}  // namespace kst
