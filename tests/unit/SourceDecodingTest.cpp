/*
 * Checks how the source viewer picks and applies a page's character set, and the framing of a
 * cached page source. ChooseSourceCharset returns a name and where it came from. The cases show
 * the order: a byte-order mark, then the header, then the first meta outside comments, then valid
 * UTF-8, then Windows-1252. DecodeSource returns UTF-8 text with undecodable bytes replaced.
 * SameResponse decides whether a cached copy matches the page by its stamps. SourceFrameReader
 * reads a length prefix and then exactly that many body bytes, through a loop of Room, Took and
 * Ended calls.
 */
#include "core/SourceDecoding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>

#include "core/SourceFrame.h"

namespace kst {
namespace {

TEST(SourceDecoding, ChoosesTheCharsetAndDecodes) {
  struct Case {
    std::string bytes;
    std::string header;
    std::string name;
    CharsetOrigin origin;
    std::string text;
    const char* why;
  };
  // The names returned are upper-case whatever the label's case. A header label the converter does
  // not accept, such as one with //TRANSLIT, is passed over like an unknown one. Only the first
  // meta counts: when its label is unknown, the later utf-8 meta is not tried. The bytes here are
  // not valid UTF-8, so the fallback is used.
  const Case cases[] = {
      {.bytes = "\xEF\xBB\xBF"
                "caf\xC3\xA9",
       .header = "iso-8859-1",
       .name = "UTF-8",
       .origin = CharsetOrigin::kByteOrderMark,
       .text = "caf\xC3\xA9",
       .why = "a byte-order mark wins over the header and is left out"},
      {.bytes = std::string("\xFF\xFE"
                            "c\0\xE9\0",
                            6),
       .header = "",
       .name = "UTF-16LE",
       .origin = CharsetOrigin::kByteOrderMark,
       .text = "c\xC3\xA9",
       .why = "UTF-16 by its mark"},
      {.bytes = std::string("\xFE\xFF\xD8\x3D\xDE\x00\xD8\x00", 8),
       .header = "",
       .name = "UTF-16BE",
       .origin = CharsetOrigin::kByteOrderMark,
       .text = "\xF0\x9F\x98\x80\xEF\xBF\xBD",
       .why = "a pair made one character, a lone half replaced"},
      {.bytes = "<meta charset=utf-8>caf\xE9",
       .header = "Windows-1252",
       .name = "WINDOWS-1252",
       .origin = CharsetOrigin::kHeader,
       .text = "<meta charset=utf-8>caf\xC3\xA9",
       .why = "the header wins over the page"},
      {.bytes = "caf\xE9",
       .header = "latin1",
       .name = "WINDOWS-1252",
       .origin = CharsetOrigin::kHeader,
       .text = "caf\xC3\xA9",
       .why = "Latin-1 read as Windows-1252, as browsers do"},
      {.bytes =
           "<!-- <meta charset=koi8-r> --><META HTTP-EQUIV='Content-Type' CONTENT='text/html; charset=ISO-8859-15'>"
           "\xA4",
       .header = "",
       .name = "ISO-8859-15",
       .origin = CharsetOrigin::kMeta,
       .text = "<!-- <meta charset=koi8-r> --><META HTTP-EQUIV='Content-Type' CONTENT='text/html; charset=ISO-8859-15'>"
               "\xE2\x82\xAC",
       .why = "http-equiv meta; a commented-out one is passed over"},
      {.bytes = "<meta charset=\"no-such-charset\"><meta charset='utf-8'>a\xE9",
       .header = "x//TRANSLIT",
       .name = "WINDOWS-1252",
       .origin = CharsetOrigin::kFallback,
       .text = "<meta charset=\"no-such-charset\"><meta charset='utf-8'>a\xC3\xA9",
       .why = "unknown labels passed over; the first meta is the one read"},
      {.bytes = "<meta charset=utf-16>\xC3\xB1",
       .header = "",
       .name = "UTF-8",
       .origin = CharsetOrigin::kMeta,
       .text = "<meta charset=utf-16>\xC3\xB1",
       .why = "a page that reads its own meta cannot be UTF-16"},
      {.bytes = "a\xC3\xB1o",
       .header = "",
       .name = "UTF-8",
       .origin = CharsetOrigin::kValidUtf8,
       .text = "a\xC3\xB1o",
       .why = "no declaration, valid UTF-8"},
      {.bytes = "a\xF1o \x80",
       .header = "",
       .name = "WINDOWS-1252",
       .origin = CharsetOrigin::kFallback,
       .text = "a\xC3\xB1o \xE2\x82\xAC",
       .why = "no declaration, not UTF-8: Windows-1252"},
      {.bytes = "a\xC3(\xED\xA0\x80z\xE2\x82",
       .header = "utf-8",
       .name = "UTF-8",
       .origin = CharsetOrigin::kHeader,
       .text = "a\xEF\xBF\xBD(\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDz\xEF\xBF\xBD\xEF\xBF\xBD",
       .why = "declared UTF-8: each invalid byte replaced (a cut sequence, a surrogate, a cut end)"},
      {.bytes = "\x82\xA0\x82\xA2 \xFF",
       .header = "Shift_JIS",
       .name = "SHIFT_JIS",
       .origin = CharsetOrigin::kHeader,
       .text = "\xE3\x81\x82\xE3\x81\x84 \xEF\xBF\xBD",
       .why = "another charset through the converter; a byte it refuses replaced"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // The choice is checked apart from decoding, so a wrong origin cannot hide behind right text.
    const SourceCharset chosen = ChooseSourceCharset(c.bytes, c.header);
    EXPECT_EQ(chosen.name, c.name);
    EXPECT_EQ(chosen.origin, c.origin);
    // DecodeSource is given the same inputs and makes its own choice, so this checks that it
    // decodes with the charset chosen above.
    EXPECT_EQ(DecodeSource(c.bytes, c.header), c.text);
  }
}

TEST(SourceDecoding, CharsetOfAHeader) {
  // The parameter name matches in any case, quotes and surrounding blanks are removed, and a
  // header without one gives empty text.
  EXPECT_EQ(CharsetOf("text/html; Charset=\"ISO-8859-1\"; x=y"), "ISO-8859-1");
  EXPECT_EQ(CharsetOf("text/html"), "");
  EXPECT_EQ(CharsetOf("text/html;charset= utf-8 "), "utf-8");
}

// The cache's copy is shown only when it is the very response the page was made from.
TEST(SourceFrame, TheCachedCopyMustCarryThePagesStamps) {
  // The stamps are the response date, entity tag and last-modified time, in that order.
  const ResponseStamp page{"Sun, 13 Dec 2026 10:00:00 GMT", "\"v1\"", "Sat, 12 Dec 2026 09:00:00 GMT"};
  struct Case {
    ResponseStamp page, cached;
    bool same;
    const char* why;
  } cases[] = {
      {page, page, true, "every stamp equal"},
      {{"", "", "Sat, 12 Dec 2026 09:00:00 GMT"}, {"", "", "Sat, 12 Dec 2026 09:00:00 GMT"}, true, "one stamp, equal"},
      {page, {page.date, "\"v2\"", page.lastModified}, false, "another entity tag"},
      {page, {"Sun, 13 Dec 2026 11:00:00 GMT", page.etag, page.lastModified}, false, "sent at another time"},
      {page, {page.date, page.etag, ""}, false, "a stamp the copy lacks"},
      {{"", "", "Sat, 12 Dec 2026 09:00:00 GMT"}, page, false, "the copy carries stamps the page lacked"},
      {{}, {}, false, "no stamps: nothing tells the copy from another response"},
  };
  // The copy matches only when all three stamps are equal, empty ones included, and at least one
  // is present.
  for (const Case& c : cases) EXPECT_EQ(SameResponse(c.page, c.cached), c.same) << c.why;
}

TEST(SourceFrame, ReadsTheDeclaredBytesAndNoMore) {
  struct Case {
    std::string stream;
    std::size_t piece;  // bytes handed over per read
    SourceFrameReader::State state;
    std::string body;
    const char* why;
  };
  // frame puts the encoded length in front of the body, so a case can declare a length that
  // differs from the bytes that follow.
  const auto frame = [](std::uint64_t length, std::string body) {
    const auto prefix = SourceFramePrefix(length);
    return std::string(prefix.data(), prefix.size()) + body;
  };
  using S = SourceFrameReader::State;
  // A stream shorter than its prefix, or a declared length above kLargestCachedSource, is refused
  // before any body byte is kept.
  const Case cases[] = {
      {.stream = frame(5, "hola!"), .piece = 1, .state = S::kComplete, .body = "hola!", .why = "byte by byte"},
      {.stream = frame(5, "hola!de mas"),
       .piece = 100,
       .state = S::kComplete,
       .body = "hola!",
       .why = "bytes past the declared ones are never read"},
      {.stream = frame(0, ""), .piece = 3, .state = S::kComplete, .body = "", .why = "an empty page"},
      {.stream = frame(6, "corto"), .piece = 4, .state = S::kRefused, .body = "corto", .why = "the stream ends early"},
      {.stream = std::string("\x05\x00\x00", 3), .piece = 8, .state = S::kRefused, .body = "", .why = "a cut length"},
      {.stream = frame(kLargestCachedSource + 1, "x"),
       .piece = 8,
       .state = S::kRefused,
       .body = "",
       .why = "a length past the limit is not believed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    SourceFrameReader reader;
    std::size_t at = 0;
    // Each pass copies the smallest of the reader's room, the piece size and the bytes left. The
    // loop stops as soon as the reader wants no more, so bytes after the declared length are never
    // offered.
    while (reader.Wants()) {
      if (at == c.stream.size()) {
        // Running out of bytes while the reader still wants more is reported through Ended, which
        // marks the frame as refused.
        reader.Ended();
        break;
      }
      const std::span<char> room = reader.Room();
      const std::size_t n = std::min({room.size(), c.piece, c.stream.size() - at});
      c.stream.copy(room.data(), n, at);
      at += n;
      reader.Took(n);
    }
    EXPECT_EQ(reader.state(), c.state);
    // Body holds the bytes taken even when the frame is refused, as with the short stream.
    EXPECT_EQ(std::string(reader.Body()), c.body);
  }
}

}  // namespace
}  // namespace kst
