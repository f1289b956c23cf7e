/*
 * Tests the history list. HistoryRows keeps only visited web pages from the cache and sorts them
 * by address without regard to case. HistoryTimeText turns a row's times into text, and
 * HistoryList fills a view and opens the address that is double-clicked. FakeCache yields its
 * records in the order they were pushed. ListFixture wires a HistoryList to a fake list view, that
 * cache, a view set that writes to a journal, the browser state and an error log in a temporary
 * folder, so navigations show up as journal lines and failures as log lines.
 */
#include "favorites/HistoryList.h"

#include <gtest/gtest.h>

#include "doubles/Doubles.h"
#include "doubles/FavoritesDoubles.h"
#include "unit/TempDir.h"

namespace kst {
namespace {

using namespace kst::test;

TEST(HistoryList, ListsWebPagesOnlyAsTheFilterSays) {
  struct Case {
    std::string name;
    std::uint32_t type;
    bool listed;
    const char* why;
  };
  // A record is listed only when its type is exactly kVisitedPageEntry, so an extra flag excludes
  // it. The text after the first "@" must also begin with lowercase "http", which lets "https"
  // through and keeps out "ftp" and "HTTP". Lowercase gif, jpg and zip endings exclude a record,
  // and capital ones do not.
  const Case cases[] = {
      {"Visited: yo@http://primero/", kVisitedPageEntry, true, "the first record like all others"},
      {"Visited: yo@http://a/foto.gif", kVisitedPageEntry, false, ""},
      {"Visited: yo@http://a/foto.jpg", kVisitedPageEntry, false, ""},
      {"Visited: yo@http://a/datos.zip", kVisitedPageEntry, false, ""},
      {"Visited: yo@http://a/FOTO.GIF", kVisitedPageEntry, true, "capitals do not exclude"},
      {"Visited: yo@https://seguro/", kVisitedPageEntry, true, "the secure scheme begins with http too"},
      {"Visited: yo@ftp://archivos/", kVisitedPageEntry, false, "not http"},
      {"Visited: yo@HTTP://mayus/", kVisitedPageEntry, false, "case-sensitive"},
      {"http://sin-arroba/", kVisitedPageEntry, true, "no \"@\": the whole name"},
      {"Visited: yo@http://contenido/", kNormalCacheEntry, false, "plain content"},
      {"Cookie: yo@http://galleta/", kCookieCacheEntry | kNormalCacheEntry, false, "cookies"},
      {"Visited: yo@http://mas-tipos/", kVisitedPageEntry | 0x4, false, "exactly the two flags"},
  };
  FakeCache cache;
  for (const Case& c : cases) cache.records.push_back({.name = c.name, .type = c.type});
  const auto rows = HistoryRows(cache, 0);
  for (const Case& c : cases) {
    bool found = false;
    // Rows come back sorted, so each case is looked for by its address, not by its position.
    for (std::size_t i = 0; i < rows.size(); ++i) found = found || rows.Address(i) == c.name;
    EXPECT_EQ(found, c.listed) << c.name << " " << c.why;
  }
}

TEST(HistoryList, FourColumnsInLocalTimeSortedByTheFirst) {
  FakeCache cache;
  // 2026-12-13 10:20:30 UTC, and midnight UTC of 2027-01-02.
  cache.records.push_back({.name = "Visited: yo@http://b/", .hits = 3, .lastAccess = 1797157230, .expiry = 1798848000});
  cache.records.push_back({.name = "Visited: yo@http://A/", .hits = 12, .lastAccess = 0, .expiry = 0});
  cache.records.push_back({.name = "Visited: yo@http://a/", .hits = 1, .lastAccess = 0, .expiry = 0});
  // An offset of 3600 shifts 10:20:30 UTC to 11:20:30 and the expiry's midnight to 1:00:00. Dates
  // are day/month/year, and the hour has no leading zero.
  auto rows = HistoryRows(cache, 3600);
  ASSERT_EQ(rows.size(), 3u);
  // "A" and "a" compare equal, so the stable sort keeps "A", which was pushed first, ahead of "a".
  EXPECT_EQ(rows.Address(0), "Visited: yo@http://A/") << "case ignored; equal texts keep the history's order";
  EXPECT_EQ(rows.Address(1), "Visited: yo@http://a/");
  EXPECT_EQ(rows.Address(2), "Visited: yo@http://b/");
  EXPECT_EQ(HistoryTimeText(rows.rows[2].lastAccess), "13/12/2026 11:20:30");
  EXPECT_EQ(HistoryTimeText(rows.rows[2].expiry), "02/01/2027 1:00:00");
  EXPECT_EQ(rows.rows[2].visits, 3);
  EXPECT_EQ(rows.rows[0].visits, 12);
  // With offset 0 the expiry falls exactly on midnight, and the text drops the time.
  EXPECT_EQ(HistoryTimeText(HistoryRows(cache, 0).rows[2].expiry), "02/01/2027") << "midnight: the date alone";
  // One day minus five seconds before 1970 still formats normally, with the time shown.
  EXPECT_EQ(HistoryTimeText(-86400 + 5), "31/12/1969 0:00:05");
}

// The fill's sort against the plain rule on addresses that share long beginnings, differ in case
// and length around the sixteen characters compared first, and repeat; letters beyond A to Z
// ("é", "É") keep their bytes' order, and a NUL byte is a character like any other. Once with all
// addresses on one site (the differences fall in the characters compared first) and once with
// another site too (they fall past them).
TEST(HistoryList, SortsLikeTheFirstColumnWithoutRegardToCase) {
  // The tails are joined in pairs to make addresses. Together they cover case, lengths around
  // sixteen characters, the two-byte UTF-8 letters and a NUL byte.
  const std::vector<std::string> tails = {"",
                                          "a",
                                          "A",
                                          "b",
                                          "a/",
                                          "abcdefghijklmnop",
                                          "ABCDEFGHIJKLMNOP",
                                          "abcdefghijklmnopq",
                                          "abcdefghijklmnoP",
                                          "abcdefghijklmno",
                                          "z",
                                          "_",
                                          "\xc3\xa9",
                                          "\xc3\x89",
                                          std::string("\0", 1)};
  // Reference folding: only A to Z are lowered, so bytes above 0x7F such as those of "é" and "É"
  // keep their values.
  auto lower = [](std::string s) {
    for (char& c : s)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
  };
  for (const bool otherSite : {false, true}) {
    FakeCache cache;
    // First in the history, yet after the "a" that comes later.
    cache.records.push_back({.name = "Visited: yo@http://sitio.example/" + std::string("a\0", 2), .hits = -1});
    unsigned seed = 7;
    // A fixed linear congruential generator makes the 400 addresses the same on every run. Bits
    // from 8 and from 16 upward pick the two tails.
    for (int i = 0; i < 400; ++i) {
      seed = seed * 1103515245u + 12345u;
      const std::string& a = tails[(seed >> 8) % tails.size()];
      const std::string& b = tails[(seed >> 16) % tails.size()];
      // The visits record each entry's position in the history, so rows with equal addresses can
      // be checked for their original order.
      cache.records.push_back({.name = "Visited: yo@http://sitio.example/" + a + b, .hits = i});
    }
    // This address differs at ":" against "s" after "http", so it sorts after every address on the
    // first site.
    if (otherSite) cache.records.push_back({.name = "Visited: yo@https://otro/", .hits = 400});
    std::vector<FakeCache::Record> expected = cache.records;
    // The expected order is a stable sort on byte-wise comparison of the case-folded names, the
    // rule the list must match.
    std::stable_sort(expected.begin(), expected.end(),
                     [&](const auto& x, const auto& y) { return lower(x.name) < lower(y.name); });
    const auto rows = HistoryRows(cache, 0);
    ASSERT_EQ(rows.size(), expected.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(rows.Address(i), expected[i].name) << "row " << i << (otherSite ? " with another site" : "");
      // Addresses that compare equal would pass the address check in either order, so the visits
      // catch any reordering.
      EXPECT_EQ(rows.rows[i].visits, expected[i].hits) << "row " << i << ": equal texts keep the history's order";
    }
  }
}

struct ListFixture {
  TempDir dir;
  FakeClock clock;
  Journal journal;
  FakeViewSet views{&journal};
  BrowserState state;
  ErrorLog log{dir / "Errores.Log", clock, [] { return PageInfo{}; }};
  FakeHistoryListView view;
  FakeCache cache;
  HistoryList list{view, &cache, views, state, log, [] { return std::int64_t{0}; }};
};

TEST(HistoryList, DoubleClickOpensTheVisitedAddressInTheActiveTab) {
  ListFixture f;
  // A second tab is added and made active, so navigation must go to view1 and not to view0.
  ASSERT_TRUE(f.state.tabs.Append().ok());
  ASSERT_TRUE(f.state.tabs.SetActive(1).ok());
  f.list.OnDoubleClick();
  EXPECT_TRUE(f.journal.lines.empty()) << "no selection, nothing opens";
  // Only the first "@" separates the prefix, so the "@" in the query stays part of the address. A
  // name with no "@" is opened whole.
  f.view.selected = "Visited: yo@http://pagina/?x=a@b";
  f.list.OnDoubleClick();
  f.view.selected = "http://sin-arroba/";
  f.list.OnDoubleClick();
  EXPECT_EQ(f.journal.lines,
            (std::vector<std::string>{"view1 navigate http://pagina/?x=a@b", "view1 navigate http://sin-arroba/"}));
}

TEST(HistoryList, AFailedFillKeepsWhatWasAddedAndLogsOneLine) {
  ListFixture f;
  f.cache.records.push_back({.name = "Visited: yo@http://a/"});
  f.list.Fill();
  // One record filled twice still gives one row, and a fill that succeeds writes no log file.
  f.list.Fill();
  EXPECT_EQ(f.view.rows.size(), 1u) << "each fill starts from an empty list";
  EXPECT_FALSE(std::filesystem::exists(f.dir / "Errores.Log"));
  // With failAdd the view refuses to add rows. The fill then logs one line carrying error 7 and
  // its source, and nothing more.
  f.view.failAdd = true;
  f.list.Fill();
  const std::string log = ReadAll(f.dir / "Errores.Log");
  EXPECT_NE(log.find("Error: 7 Memoria insuficiente Origen (getcachentry): ListView"), std::string::npos) << log;
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1);
}

}  // namespace
}  // namespace kst
