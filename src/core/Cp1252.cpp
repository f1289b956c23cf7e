/*
 * Converts between UTF-8 and Windows-1252 using a table for bytes 0x80..0x9F; every other byte is
 * its own code point. DecodeUtf8 and AppendUtf8 do the UTF-8 steps that FromUtf8, ToUtf8 and
 * Represents build on.
 */
#include "core/Cp1252.h"

namespace kst::cp1252 {

namespace {

// Code points of bytes 0x80..0x9F; 0 where the byte is unassigned (it maps to itself).
constexpr char32_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char32_t CodePointOf(unsigned char b) {
  if (b >= 0x80 && b < 0xA0 && kHigh[b - 0x80] != 0) return kHigh[b - 0x80];
  return b;
}

}  // namespace

int ByteFor(char32_t cp) {
  // ASCII and 0xA0..0xFF are their own bytes.
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
  for (int i = 0; i < 32; ++i) {
    if (kHigh[i] == cp) return 0x80 + i;
    // An unassigned slot accepts its own code point, so such bytes round-trip; U+0081 gives 0x81.
    if (kHigh[i] == 0 && cp == static_cast<char32_t>(0x80 + i)) return 0x80 + i;
  }
  return -1;
}

long DecodeUtf8(std::string_view s, std::size_t& pos) {
  auto b0 = static_cast<unsigned char>(s[pos]);
  if (b0 < 0x80) {
    ++pos;
    return b0;
  }
  // A continuation byte or a lead of 0xF8 or above gets length 0 and is invalid.
  int len = (b0 & 0xE0) == 0xC0 ? 2 : (b0 & 0xF0) == 0xE0 ? 3 : (b0 & 0xF8) == 0xF0 ? 4 : 0;
  if (len == 0 || pos + len > s.size()) return -1;
  // Keeps the lead byte's payload bits: 0x1F for length 2, 0x0F for 3, 0x07 for 4.
  long cp = b0 & (0x7F >> len);
  for (int i = 1; i < len; ++i) {
    auto b = static_cast<unsigned char>(s[pos + i]);
    if ((b & 0xC0) != 0x80) return -1;
    cp = (cp << 6) | (b & 0x3F);
  }
  static constexpr long kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
  // Rejects overlong forms (C0 80 yields 0, below 0x80), values above U+10FFFF, and surrogates.
  if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
  pos += len;
  return cp;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string FromUtf8(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    long cp = DecodeUtf8(utf8, pos);
    if (cp < 0) {
      // An invalid byte is copied as it is, and the scan moves on by one byte.
      out += utf8[pos++];
      continue;
    }
    int b = ByteFor(static_cast<char32_t>(cp));
    out += b < 0 ? '?' : static_cast<char>(b);
  }
  return out;
}

std::string ToUtf8(std::string_view bytes) {
  std::string out;
  // The extra eighth makes room for some multi-byte characters before the string regrows.
  out.reserve(bytes.size() + bytes.size() / 8);
  for (char c : bytes) AppendUtf8(out, CodePointOf(static_cast<unsigned char>(c)));
  return out;
}

bool Represents(std::string_view utf8) {
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    long cp = DecodeUtf8(utf8, pos);
    if (cp < 0 || ByteFor(static_cast<char32_t>(cp)) < 0) return false;
  }
  return true;
}

}  // namespace kst::cp1252
