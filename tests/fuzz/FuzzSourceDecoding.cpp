// A server's bytes and the charset it claims, whatever they are: the source window's text is valid
// UTF-8, the choice is one of the names it can decode, and a charset that decodes one byte per
// character (or UTF-8 itself) gives as many characters as the bytes allow.
#include "core/Cp1252.h"
#include "core/SourceDecoding.h"
#include "fuzz/FuzzSupport.h"

namespace {

constexpr const char* kLabels[] = {"",       "utf-8",    "UTF8",       "iso-8859-1",  "windows-1252",
                                   "utf-16", "utf-16be", "Shift_JIS",  "EUC-JP",      "ISO-2022-JP",
                                   "koi8-r", "gb18030",  "big5",       "iso-8859-15", "x-user-defined",
                                   "utf-7",  "UTF-32",   "x//TRANSLIT"};

std::size_t Characters(const std::string& text) {
  std::size_t count = 0;
  for (std::size_t pos = 0; pos < text.size(); ++count) {
    const long cp = kst::cp1252::DecodeUtf8(text, pos);
    FUZZ_CHECK(cp >= 0, "not UTF-8 at byte " + std::to_string(pos));
  }
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kst;
  fuzz::Input in(data, size);
  // The claimed charset: one of the usual labels, or text of the input's own.
  const int pick = in.Below(static_cast<int>(std::size(kLabels)) + 1);
  const std::string header = pick < static_cast<int>(std::size(kLabels)) ? kLabels[pick] : in.Text();
  const std::string_view bytes = in.Rest();

  const SourceCharset chosen = ChooseSourceCharset(bytes, header);
  FUZZ_CHECK(!chosen.name.empty(), "no charset chosen");
  FUZZ_CHECK(CanonicalCharset(chosen.name) == chosen.name, "a charset it does not know: " + chosen.name);
  const std::string text = DecodeSource(bytes, header);
  const std::size_t characters = Characters(text);  // checks the UTF-8 as it counts

  if (chosen.name == "WINDOWS-1252") FUZZ_CHECK(characters == bytes.size(), "a byte is not one character");
  if (chosen.name == "UTF-8") {
    const std::size_t body = bytes.size() - (chosen.origin == CharsetOrigin::kByteOrderMark ? 3 : 0);
    FUZZ_CHECK(characters <= body, "more characters than bytes");
    FUZZ_CHECK(ValidUtf8(text) == text, "valid text changed when made valid again");
  }
  return 0;
}
