// The web search's escaping of any typed words: only the letters the search reads as themselves
// pass, every other byte is "%" and two hexadecimal digits, and unescaping gives the words back
// in the encoding the address names.
#include "core/Cp1252.h"
#include "fuzz/FuzzSupport.h"
#include "nav/SearchBox.h"

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;  // lower case is never written
}

bool PassesAsItself(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '*' || c == '-' ||
         c == '.' || c == '/' || c == '@' || c == '_';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kst;
  const std::string words(reinterpret_cast<const char*>(data), size);
  const EscapedQuery q = EscapeQuery(words);

  FUZZ_CHECK(q.utf8 == !cp1252::Represents(words), "the encoding is not the one the words need");
  std::string unescaped;
  for (std::size_t i = 0; i < q.text.size(); ++i) {
    auto c = static_cast<unsigned char>(q.text[i]);
    if (c == '%') {
      FUZZ_CHECK(i + 2 < q.text.size(), "a cut escape");
      int hi = HexValue(q.text[i + 1]), lo = HexValue(q.text[i + 2]);
      FUZZ_CHECK(hi >= 0 && lo >= 0, "an escape without two upper-case hexadecimal digits");
      unsigned char byte = static_cast<unsigned char>(hi * 16 + lo);
      FUZZ_CHECK(!PassesAsItself(byte), "a byte that passes as itself was escaped");
      unescaped += static_cast<char>(byte);
      i += 2;
    } else {
      FUZZ_CHECK(PassesAsItself(c), "a byte the search would misread passed unescaped");
      unescaped += static_cast<char>(c);
    }
  }
  FUZZ_CHECK(unescaped == (q.utf8 ? words : cp1252::FromUtf8(words)), "unescaping does not give the words back");

  // The address around it holds the escaped words whole, after "q=".
  const std::string address = SearchAddress("www.example.org", q, size % 2 == 0);
  FUZZ_CHECK(address.find("&q=" + q.text) != std::string::npos, "the address lost the words");
  return 0;
}
