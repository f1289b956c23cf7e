/*
 * Lower-cases UTF-8 text one code point at a time through fixed letter ranges, and tests
 * containment on the lowered texts; bytes that do not decode are copied unchanged.
 */
#include "app/LowerCase.h"

#include "app/Cp1252.h"

namespace kst {

namespace {

char32_t Lower(char32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 32;
  if (c < 0xC0) return c;
  if ((c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 32;  // Latin-1 letters
  // In these runs each capital is one code point below its small letter: 0x100 becomes 0x101.
  if (c >= 0x100 && c <= 0x137 && c % 2 == 0) return c + 1;  // Latin Extended-A, first run of pairs
  if (c >= 0x139 && c <= 0x148 && c % 2 == 1) return c + 1;
  if (c >= 0x14A && c <= 0x177 && c % 2 == 0) return c + 1;
  if (c == 0x178) return 0xFF;
  if (c >= 0x179 && c <= 0x17E && c % 2 == 1) return c + 1;
  if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 32;  // Greek
  // This run is lowered by 80: 0x400 becomes 0x450.
  if (c >= 0x400 && c <= 0x40F) return c + 80;                // Cyrillic
  if (c >= 0x410 && c <= 0x42F) return c + 32;
  return c;
}

}  // namespace

std::string LowerCase(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    const long cp = cp1252::DecodeUtf8(utf8, pos);
    if (cp < 0) {
      out += utf8[pos++];  // an invalid byte stays as it is
      continue;
    }
    cp1252::AppendUtf8(out, Lower(static_cast<char32_t>(cp)));
  }
  return out;
}

// An empty part is always found.
bool ContainsIgnoringCase(std::string_view text, std::string_view part) {
  return LowerCase(text).find(LowerCase(part)) != std::string::npos;
}

}  // namespace kst
