// Windows-1252, one byte per character: the encoding of the settings file, so that files written
// on other systems read the same.
#pragma once

#include <string>
#include <string_view>

namespace kst::cp1252 {

// UTF-8 text to Windows-1252 bytes; a character the code page cannot hold becomes '?'.
// Invalid UTF-8 bytes are taken as Windows-1252 bytes already.
std::string FromUtf8(std::string_view utf8);
// Windows-1252 bytes to UTF-8; the five unassigned bytes map to the same code points.
std::string ToUtf8(std::string_view bytes);
// Whether every character of the UTF-8 text exists in Windows-1252.
bool Represents(std::string_view utf8);
// The Windows-1252 byte of a code point, or -1 when it has none.
int ByteFor(char32_t cp);

// Decodes one UTF-8 character at pos and advances pos past it; -1 (pos unchanged) when invalid.
long DecodeUtf8(std::string_view s, std::size_t& pos);
void AppendUtf8(std::string& out, char32_t cp);

}  // namespace kst::cp1252
