// The Windows-1252 conversion of any bytes: the way to UTF-8 always gives valid UTF-8 and comes
// back unchanged; the way from UTF-8 keeps what the code page can hold.
#include "core/Cp1252.h"
#include "fuzz/FuzzSupport.h"

namespace {

bool ValidUtf8(std::string_view s) {
  for (std::size_t pos = 0; pos < s.size();)
    if (kst::cp1252::DecodeUtf8(s, pos) < 0) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kst;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  // Code page bytes to UTF-8 and back: one character per byte, nothing lost.
  const std::string utf8 = cp1252::ToUtf8(bytes);
  FUZZ_CHECK(ValidUtf8(utf8), "ToUtf8 wrote invalid UTF-8");
  FUZZ_CHECK(cp1252::Represents(utf8), "a code page character is said not to be one");
  FUZZ_CHECK(cp1252::FromUtf8(utf8) == bytes, "code page bytes do not survive the round trip");

  // The same bytes read as UTF-8: one byte per character out, '?' only where the text had one or
  // a character the code page lacks.
  const std::string back = cp1252::FromUtf8(bytes);
  std::size_t characters = 0;
  bool representable = true;
  for (std::size_t pos = 0; pos < bytes.size(); ++characters) {
    std::size_t before = pos;
    long cp = cp1252::DecodeUtf8(bytes, pos);
    if (cp < 0) {
      FUZZ_CHECK(back[characters] == bytes[before], "an invalid byte does not stand for itself");
      pos = before + 1;
      continue;
    }
    FUZZ_CHECK(pos > before && pos <= bytes.size(), "the decoder did not advance");
    int b = cp1252::ByteFor(static_cast<char32_t>(cp));
    if (b < 0) {
      representable = false;
      FUZZ_CHECK(back[characters] == '?', "a character the code page lacks is not written as '?'");
    } else {
      FUZZ_CHECK(static_cast<unsigned char>(back[characters]) == b, "a character became another byte");
    }
  }
  FUZZ_CHECK(back.size() == characters, "not one byte per character");
  if (ValidUtf8(bytes)) FUZZ_CHECK(cp1252::Represents(bytes) == representable, "Represents disagrees with ByteFor");
  return 0;
}
