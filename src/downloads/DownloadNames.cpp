#include "downloads/DownloadNames.h"

#include "core/Cp1252.h"

namespace kst {

namespace {

bool IsTrimmed(char c) { return c == '.' || c == ' '; }

// The longest prefix of `s` of at most `bytes` bytes that does not cut a character.
std::string_view CutAt(std::string_view s, std::size_t bytes) {
  if (s.size() <= bytes) return s;
  std::size_t end = bytes;
  while (end > 0 && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80) --end;
  return s.substr(0, end);
}

}  // namespace

std::string SafeDownloadName(std::string_view suggested) {
  // Only the last part of a path: "../../x" and "C:\\dir\\x" both give "x".
  if (auto slash = suggested.find_last_of("/\\"); slash != std::string_view::npos) suggested.remove_prefix(slash + 1);
  std::string clean;
  for (std::size_t i = 0; i < suggested.size();) {
    const std::size_t start = i;
    const long c = cp1252::DecodeUtf8(suggested, i);
    // A control character (C1's, U+0080 to U+009F, too) or a broken byte cannot be shown or typed
    // back: it becomes a blank.
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) {
      clean += ' ';
      if (c < 0) ++i;  // a broken byte is left where it stands
      continue;
    }
    clean.append(suggested.substr(start, i - start));
  }
  std::size_t from = 0, to = clean.size();
  while (from < to && IsTrimmed(clean[from])) ++from;
  while (to > from && IsTrimmed(clean[to - 1])) --to;
  clean = clean.substr(from, to - from);
  if (clean.size() > kMaxDownloadNameBytes) {
    // Keep a short extension, shorten the stem.
    const auto dot = clean.rfind('.');
    std::string_view ext;
    if (dot != std::string::npos && clean.size() - dot <= 16) ext = std::string_view(clean).substr(dot);
    std::string stem(
        CutAt(std::string_view(clean).substr(0, clean.size() - ext.size()), kMaxDownloadNameBytes - ext.size()));
    while (!stem.empty() && IsTrimmed(stem.back())) stem.pop_back();
    clean = stem.empty() ? std::string(CutAt(clean, kMaxDownloadNameBytes)) : stem + std::string(ext);
    while (!clean.empty() && IsTrimmed(clean.back())) clean.pop_back();
  }
  return clean.empty() ? std::string(kDefaultDownloadName) : clean;
}

std::string UniqueDownloadName(const std::string& name, const std::function<bool(const std::string&)>& taken,
                               int limit) {
  if (!taken(name)) return name;
  const auto dot = name.rfind('.');
  const bool hasExt = dot != std::string::npos && dot > 0;
  const std::string stem = hasExt ? name.substr(0, dot) : name;
  const std::string ext = hasExt ? name.substr(dot) : "";
  std::string candidate = name;
  for (int n = 1; n <= limit; ++n) {
    candidate = stem + " (" + std::to_string(n) + ")" + ext;
    if (!taken(candidate)) break;
  }
  return candidate;
}

}  // namespace kst
