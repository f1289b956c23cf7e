// Every lower-casing of the program. Texts people type or read (ids, search texts, addresses in
// the list): letters of the Latin, Greek and Cyrillic alphabets, so that "ÁRBOL" finds "árbol";
// names the program compares itself: A to Z alone. Other characters stay as they are.
#pragma once

#include <string>
#include <string_view>

namespace kst {

// Lower case of one character (Latin, Greek and Cyrillic letters; anything else as it is).
char32_t LowerChar(char32_t c);
// The text as characters in lower case, one per character of the text (an invalid byte stays
// one character).
std::u32string LowerChars(std::string_view utf8);
// The text in lower case, as UTF-8; an invalid byte stays as it is.
std::string LowerUtf8(std::string_view utf8);

// Lower case of the letters A to Z only, for the names the program compares itself (schemes,
// file name extensions, member and tag names); every other byte stays as it is.
constexpr char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
std::string LowerAscii(std::string_view text);

}  // namespace kst
