/*
 * Splits a classic filter string on "|" into description and pattern parts, then splits each
 * pattern part on ";".
 */
#include "contracts/FileDialogs.h"

#include <string_view>

namespace kst {

std::vector<FileFilter> ParseFileFilters(const std::string& classic) {
  std::vector<std::string> parts;
  std::string current;
  for (char c : classic) {
    if (c == '|') {
      parts.push_back(std::move(current));
      current.clear();
    } else {
      current += c;
    }
  }
  // A trailing "|" leaves current empty, so "A|*.a;*.b|" gives just two parts, not a third empty
  // one.
  if (!current.empty()) parts.push_back(std::move(current));
  std::vector<FileFilter> filters;
  // Parts pair up as description then patterns; an odd last part is dropped.
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
    FileFilter f{parts[i], {}};
    std::string_view patterns = parts[i + 1];
    while (!patterns.empty()) {
      const std::size_t semi = patterns.find(';');
      std::string_view one = patterns.substr(0, semi);
      // Empty pieces, as from ";;" or a trailing ";", add no pattern.
      if (!one.empty()) f.patterns.emplace_back(one);
      if (semi == std::string_view::npos) break;
      patterns.remove_prefix(semi + 1);
    }
    filters.push_back(std::move(f));
  }
  return filters;
}

}  // namespace kst
