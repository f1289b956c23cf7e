#include "downloads/DownloadNames.h"

namespace kst {

namespace {

// Length of the UTF-8 sequence starting at s[i] when it is valid and complete, else 0.
std::size_t SequenceLength(std::string_view s, std::size_t i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  std::size_t n = 0;
  char32_t min = 0, cp = 0;
  if (b0 < 0x80) return 1;
  if ((b0 & 0xE0) == 0xC0) {
    n = 2, min = 0x80, cp = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    n = 3, min = 0x800, cp = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    n = 4, min = 0x10000, cp = b0 & 0x07;
  } else {
    return 0;
  }
  if (i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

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
    const std::size_t n = SequenceLength(suggested, i);
    const auto c = static_cast<unsigned char>(suggested[i]);
    // C1 control characters (U+0080 to U+009F) count as control characters too.
    const bool c1 = n == 2 && c == 0xC2 && static_cast<unsigned char>(suggested[i + 1]) < 0xA0;
    if (n == 0 || c < 0x20 || c == 0x7F || c1) {
      // A control character or a broken byte cannot be shown or typed back: it becomes a blank.
      clean += ' ';
      i += n == 0 ? 1 : n;
      continue;
    }
    clean.append(suggested.substr(i, n));
    i += n;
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
