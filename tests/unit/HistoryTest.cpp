/*
 * Tests reading history from a URL cache. VisitedAddress and CountsAsWebPage work on raw record
 * names, and ReadHistoryEntries keeps visited-page records. HistoryAddresses fills a combo box
 * with addresses, and CacheTimeToLocal turns UTC seconds plus an offset into local calendar time.
 * FakeUrlCache replays its StoredRecord vector through ForEachRecord and can stop with a failure
 * status at a chosen index, so tests see what survives a partial read. RecordingCombo throws on
 * some items, showing that one refused address does not stop the others.
 */
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "doubles/Doubles.h"
#include "favorites/HistoryReading.h"
#include "favorites/HistoryAddresses.h"

namespace kst {
namespace {

// With these defaults a test row can give only a name and still be one visited page with one hit
// and zero times.
struct StoredRecord {
  std::string sourceName;
  std::uint32_t entryType = kVisitedPageEntry;
  std::int32_t hitCount = 1;
  std::int64_t lastAccess = 0, expiry = 0;
};

// A cache that yields its records in vector order and can fail after a number of them.
class FakeUrlCache : public UrlCache {
 public:
  Status ForEachRecord(const Visitor& visit) override {
    for (std::size_t i = 0; i < records.size(); ++i) {
      // The check comes before record i is visited. So failAfter 0 yields nothing, and failAfter
      // equal to the size yields every record before failing.
      if (failAfter && i == *failAfter) return MakeFailure(11, "database disk image is malformed", "SQLite");
      const auto& r = records[i];
      visit(CacheRecord{r.sourceName, r.entryType, r.hitCount, r.lastAccess, r.expiry});
    }
    return {};
  }
  std::vector<StoredRecord> records;
  std::optional<std::size_t> failAfter;
};

TEST(History, WhatCountsAsAWebPage) {
  struct Case {
    const char* address;
    bool listed;
    const char* visited;
  };
  // VisitedAddress is the text after the first "@", or the whole name when there is none.
  // CountsAsWebPage needs that text to begin with lowercase "http" and not end in lowercase "gif",
  // "jpg" or "zip". The "?q=gif" row shows that no dot is needed before such an ending.
  const Case cases[] = {
      {"Visited: ana@http://a.example/", true, "http://a.example/"},
      {"http://sin.arroba/", true, "http://sin.arroba/"},
      {"Visited: ana@https://seguro.example/", true, "https://seguro.example/"},
      {"Visited: ana@ftp://a.example/", false, "ftp://a.example/"},
      {"Visited: ana@file:///tmp/a.html", false, "file:///tmp/a.html"},
      {"ftp://sin.arroba/", false, "ftp://sin.arroba/"},
      {"Visited: ana@HTTP://a.example/", false, "HTTP://a.example/"},
      {"Visited: ana@http://a.example/i.gif", false, "http://a.example/i.gif"},
      {"Visited: ana@http://a.example/i.jpg", false, "http://a.example/i.jpg"},
      {"Visited: ana@http://a.example/f.zip", false, "http://a.example/f.zip"},
      {"Visited: ana@http://a.example/i.GIF", true, "http://a.example/i.GIF"},
      {"Visited: ana@http://a.example/i.Jpg", true, "http://a.example/i.Jpg"},
      {"Visited: ana@http://a.example/f.ZIP", true, "http://a.example/f.ZIP"},
      {"Visited: ana@http://a.example/i.jpeg", true, "http://a.example/i.jpeg"},
      {"Visited: ana@http://a.example/?q=gif", false, "http://a.example/?q=gif"},
      // Only the first "@" separates: the rest belongs to the address.
      {"Visited: ana@http://yo@b.example/", true, "http://yo@b.example/"},
      {"a@b@http://c.example/", false, "b@http://c.example/"},
      {"Visited: ana@http", true, "http"},
      {"Visited: ana@", false, ""},
      {"", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    EXPECT_EQ(VisitedAddress(c.address), c.visited);
    EXPECT_EQ(CountsAsWebPage(c.address), c.listed);
  }
}

// Keeps the entries in the order they were added (the real list sorts them).
struct RecordingCombo : test::FakeComboBox {
  void AddItem(const std::string& item) override {
    // Any item containing "malo" is refused with an exception, so the caller's handling of a
    // refusal is exercised.
    if (item.find("malo") != std::string::npos) throw std::runtime_error("refused");
    added.push_back(item);
    FakeComboBox::AddItem(item);
  }
  // Entry by entry, so that each one is seen (and may be refused) in the order it comes.
  void AddItems(const std::vector<std::string>& items) override { ComboBox::AddItems(items); }
  std::vector<std::string> added;
};

TEST(History, ReadHistoryEntriesKeepsOnlyVisitedPageRecordsInCacheOrder) {
  FakeUrlCache cache;
  // Only records whose type is exactly kVisitedPageEntry survive. Content, cookie and
  // kUrlHistoryCacheEntry records, and a visited record with an extra flag, are dropped, and the
  // survivors keep cache order.
  cache.records = {
      {"Visited: ana@http://uno.example/", kVisitedPageEntry, 3, 100, 200},
      {"http://contenido.example/a.css", kNormalCacheEntry, 1, 0, 0},
      {"Cookie:ana@example/", kCookieCacheEntry | kNormalCacheEntry, 1, 0, 0},
      {"Visited: ana@http://otro.example/", kUrlHistoryCacheEntry, 1, 0, 0},
      {"Visited: ana@http://mas.example/", kVisitedPageEntry | 0x10, 1, 0, 0},
      {"Visited: ana@http://dos.example/i.gif", kVisitedPageEntry, 1, 300, 400},
  };
  auto entries = ReadHistoryEntries(cache);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].address, "Visited: ana@http://uno.example/");
  EXPECT_EQ(entries[0].visits, 3);
  EXPECT_EQ(entries[0].lastAccess, 100);
  EXPECT_EQ(entries[0].expiry, 200);
  EXPECT_EQ(entries[0].entryType, kVisitedPageEntry);
  // The filter of web pages is the callers' business: the gif record is still a history entry.
  EXPECT_EQ(entries[1].address, "Visited: ana@http://dos.example/i.gif");
}

TEST(History, ReadHistoryEntriesGivesWhatWasReadBeforeAFailure) {
  FakeUrlCache cache;
  cache.records = {{"Visited: ana@http://uno.example/"}, {"Visited: ana@http://dos.example/"}};
  // The failure after the first record is not reported; the one entry read so far is returned.
  cache.failAfter = 1;
  auto entries = ReadHistoryEntries(cache);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].address, "Visited: ana@http://uno.example/");
  cache.failAfter = 0;
  EXPECT_TRUE(ReadHistoryEntries(cache).empty());
}

TEST(History, FillAddressListAddsVisitedAddressesInOrderWithDuplicates) {
  FakeUrlCache cache;
  // The same address visited under two prefixes is listed twice. The gif and the cookie record are
  // left out, and the name with no "@" is listed whole.
  cache.records = {
      {"Visited: ana@http://zeta.example/"},  // the first record is listed like any other
      {"Visited: ana@http://a.example/logo.gif"}, {"http://sin.arroba/"},
      {"Visited: luis@http://zeta.example/"},     {"Cookie:ana@http://zeta.example/", kCookieCacheEntry},
      {"Visited: ana@https://alfa.example/"},
  };
  RecordingCombo url;
  HistoryAddresses(cache).FillAddressList(url);
  EXPECT_EQ(url.added, (std::vector<std::string>{"http://zeta.example/", "http://sin.arroba/", "http://zeta.example/",
                                                 "https://alfa.example/"}));
  // Filling adds items but leaves the box's text as it was.
  EXPECT_EQ(url.ListCount(), 4);
  EXPECT_EQ(url.Text(), "Url");
}

TEST(History, FillAddressListSkipsAnAddressTheListRefuses) {
  FakeUrlCache cache;
  cache.records = {{"Visited: a@http://malo.example/"}, {"Visited: a@http://bueno.example/"}};
  // failAfter equals the record count, so both records are read before the cache fails.
  cache.failAfter = 2;  // and a cache that fails at its end does not reach the load either
  RecordingCombo url;
  // The exception thrown for the "malo" address stays inside FillAddressList, and the next address
  // is still added.
  EXPECT_NO_THROW(HistoryAddresses(cache).FillAddressList(url));
  EXPECT_EQ(url.added, std::vector<std::string>{"http://bueno.example/"});
}

TEST(History, CacheTimesBecomeLocalCalendarTimeToTheSecond) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  // These two bound the accepted range, the last and the first second of years 32767 and -32767.
  // An offset that moves a time past either bound is refused.
  constexpr std::int64_t kLastSecond = 971890963199;     // 32767-12-31 23:59:59 UTC
  constexpr std::int64_t kFirstSecond = -1096193779200;  // -32767-01-01 00:00:00 UTC
  struct Case {
    std::int64_t utc, offset;
    std::optional<LocalTime> local;  // nothing: the time is refused as an overflow
  };
  const Case cases[] = {
      {0, 0, LocalTime{1970, 1, 1, 0, 0, 0}},
      {1767225599, 0, LocalTime{2025, 12, 31, 23, 59, 59}},
      {1767225599, 3600, LocalTime{2026, 1, 1, 0, 59, 59}},       // east of Greenwich crosses into the new year
      {1772323200, -5 * 3600, LocalTime{2026, 2, 28, 19, 0, 0}},  // 2026-03-01 00:00 UTC, west
      {951782400, 0, LocalTime{2000, 2, 29, 0, 0, 0}},
      {-1, 0, LocalTime{1969, 12, 31, 23, 59, 59}},
      {kLastSecond, 0, LocalTime{32767, 12, 31, 23, 59, 59}},
      {kFirstSecond, 0, LocalTime{-32767, 1, 1, 0, 0, 0}},
      // Times from an edited file: each once overflowed the offset addition or the day floor.
      {kLastSecond, 1, std::nullopt},
      {kFirstSecond, -1, std::nullopt},
      {kMax, 0, std::nullopt},
      {kMax, 3600, std::nullopt},
      {kMin, 0, std::nullopt},
      {kMin, -3600, std::nullopt},
      {kMin + 1, 0, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.utc) + " " + std::to_string(c.offset));
    auto t = CacheTimeToLocal(c.utc, c.offset);
    if (!c.local) {
      ASSERT_FALSE(t.ok());
      // Every refusal carries err::kOverflow as its number.
      EXPECT_EQ(t.failure().number, err::kOverflow);
      continue;
    }
    ASSERT_TRUE(t.ok());
    // std::tie compares all six fields in one check, and the message shows which tuple differs.
    EXPECT_EQ(std::tie(t->year, t->month, t->day, t->hour, t->minute, t->second),
              std::tie(c.local->year, c.local->month, c.local->day, c.local->hour, c.local->minute, c.local->second));
  }
}

}  // namespace
}  // namespace kst
