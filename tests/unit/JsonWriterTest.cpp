// The JSON the program writes: what a page's script must read back as it was meant.
#include <gtest/gtest.h>

#include <limits>

#include "core/JsonWriter.h"

namespace kst {
namespace {

TEST(JsonWriter, EscapesWhatAStringLiteralCannotHoldAsItIs) {
  struct Case {
    const char* row;
    std::string text;
    std::string json;
  };
  const Case cases[] = {
      {"quote and backslash", "a\"b\\c", R"("a\"b\\c")"},
      {"line ends and tab", "a\nb\rc\td", R"("a\nb\rc\td")"},
      {"other control characters", std::string("\x01\x1f", 2), R"("\u0001\u001f")"},
      {"a NUL inside the text", std::string("a\0b", 3), R"("a\u0000b")"},
      {"line and paragraph separators end a script line", "a\u2028b\u2029", R"("a\u2028b\u2029")"},
      {"other UTF-8 as it is", "árbol \u2027", "\"árbol \u2027\""},
      {"a cut-off separator at the end", "a\xE2\x80", "\"a\xE2\x80\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    std::string out;
    AppendJsonString(out, c.text);
    EXPECT_EQ(out, c.json);
  }
}

TEST(JsonWriter, PutsCommasBetweenMembersAndItemsAtEveryDepth) {
  JsonWriter w;
  // Unsigned writes the full 64-bit maximum as it is, with no conversion through double.
  w.BeginObject().Key("op").String("call").Key("w").Unsigned(18446744073709551615u).Key("a").BeginArray();
  // 0.1 is written with seventeen significant digits, so it reads back as the same double.
  // Infinity becomes null, since JSON has no such number.
  w.Integer(-3).Number(0.1).Number(std::numeric_limits<double>::infinity()).Bool(false).Null();
  // An empty array and a one-member object inside the outer array still get commas before them.
  w.BeginArray().EndArray().BeginObject().Key("k").Bool(true).EndObject();
  w.EndArray().Key("n").Integer(2).EndObject();
  EXPECT_EQ(
      w.text(),
      R"({"op":"call","w":18446744073709551615,"a":[-3,0.10000000000000001,null,false,null,[],{"k":true}],"n":2})");
}

}  // namespace
}  // namespace kst
