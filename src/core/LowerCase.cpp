/*
 * Lowers letters one character at a time. LowerChar maps a single code point by ranges, and
 * LowerChars and LowerUtf8 run it over UTF-8 decoded with cp1252::DecodeUtf8; the first returns
 * code points and the second returns UTF-8 again.
 */
#include "core/LowerCase.h"

#include "core/Cp1252.h"

namespace kst {

char32_t LowerChar(char32_t c) {
  if (c < 0x80) return static_cast<char32_t>(LowerAscii(static_cast<char>(c)));
  // These are blocks where each capital sits 32 below its small letter: 0xC1 becomes 0xE1 and
  // 0x410 becomes 0x430; 0xD7 and 0x3A2 are left out of their ranges.
  if ((c >= 0xC0 && c <= 0xDE && c != 0xD7) || (c >= 0x391 && c <= 0x3AB && c != 0x3A2) || (c >= 0x410 && c <= 0x42F))
    return c + 32;
  if (c >= 0x400 && c <= 0x40F) return c + 80;
  // Latin Extended-A pairs capital/small, with a shift in the middle of the block.
  if ((c >= 0x100 && c <= 0x12F) || (c >= 0x132 && c <= 0x137) || (c >= 0x14A && c <= 0x177))
    return (c % 2 == 0) ? c + 1 : c;
  // Here the capitals are at odd code points, so 0x141 becomes 0x142, and an even one is already
  // small.
  if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c % 2 == 1) ? c + 1 : c;
  if (c == 0x178) return 0xFF;
  return c;
}

std::u32string LowerChars(std::string_view utf8) {
  std::u32string out;
  out.reserve(utf8.size());
  for (std::size_t pos = 0; pos < utf8.size();) {
    const long cp = cp1252::DecodeUtf8(utf8, pos);
    if (cp < 0) {
      out += static_cast<char32_t>(0xFFFD);
      ++pos;
    } else {
      out += LowerChar(static_cast<char32_t>(cp));
    }
  }
  return out;
}

std::string LowerUtf8(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t pos = 0; pos < utf8.size();) {
    const unsigned char c = static_cast<unsigned char>(utf8[pos]);
    if (c < 0x80) {  // the common case, without decoding
      out += LowerAscii(static_cast<char>(c));
      ++pos;
      continue;
    }
    const std::size_t start = pos;
    const long cp = cp1252::DecodeUtf8(utf8, pos);
    if (cp < 0) {
      out += static_cast<char>(c);
      ++pos;
    } else {
      const char32_t lower = LowerChar(static_cast<char32_t>(cp));
      // An unchanged character keeps its original bytes, so only the lowered letters are encoded
      // anew.
      if (lower == static_cast<char32_t>(cp))
        out.append(utf8.substr(start, pos - start));
      else
        cp1252::AppendUtf8(out, lower);
    }
  }
  return out;
}

std::string LowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = LowerAscii(c);
  return out;
}

}  // namespace kst
