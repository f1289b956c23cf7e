// Lower case as the tools compare texts (ids, search texts): letters of the Latin, Greek and
// Cyrillic alphabets, so that "ÁRBOL" finds "árbol"; other characters stay as they are.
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

}  // namespace kst
