// A page's bytes as the server sent them, made into text: which character set they are in (a
// byte-order mark, the Content-Type header, a <meta> near the top, or a guess) and the decoding
// itself. Whatever the bytes and whatever the server claims, the text out is valid UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace kst {

// Where the character set of a source came from, strongest first.
enum class CharsetOrigin { kByteOrderMark, kHeader, kMeta, kValidUtf8, kFallback };

struct SourceCharset {
  std::string name;  // "UTF-8", "WINDOWS-1252", "UTF-16LE", "UTF-16BE", or a name iconv knows
  CharsetOrigin origin;
};

// The charset parameter of a Content-Type header as written ("" when none).
std::string CharsetOf(std::string_view contentType);
// The character set a <meta charset> or <meta http-equiv="Content-Type" content="…charset=…">
// in the first 1024 bytes names ("" when none).
std::string MetaCharset(std::string_view bytes);
// The name a label stands for ("utf8" → "UTF-8", "iso-8859-1" → "WINDOWS-1252", as browsers read
// them), or "" for a label that is no character set this system can decode.
std::string CanonicalCharset(std::string_view label);

// A byte-order mark wins, then the header's charset, then a <meta>; a label that names nothing
// decodable is passed over. Without any: UTF-8 when the bytes are valid UTF-8, else Windows-1252.
SourceCharset ChooseSourceCharset(std::string_view bytes, std::string_view headerCharset);

// The bytes as text in the chosen character set, the byte-order mark left out; bytes that are not
// valid in it become U+FFFD.
std::string DecodeSource(std::string_view bytes, std::string_view headerCharset);

// UTF-8 with every invalid sequence replaced by U+FFFD.
std::string ValidUtf8(std::string_view bytes);

}  // namespace kst
