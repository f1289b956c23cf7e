/*
 * Checks that clearing visited pages from the history file works while a store holds it open:
 * visits flushed by the store and a cookie record added through a second SQLite connection are
 * cleared from the file, and the store then reads only the cookie back and still records.
 */
#include "sqlite/HistoryClearing.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <string>
#include <vector>

#include "sqlite/SqliteHistoryStore.h"
#include "unit/TempDir.h"

namespace kst {
namespace {

using namespace std::chrono_literals;

TEST(HistoryClearing, RemovesEveryVisitWhileTheStoreIsOpenAndKeepsOtherRecords) {
  test::TempDir home;
  HistoryStoreOptions options;
  options.userName = "ana";
  // A fixed clock keeps stored times steady; postToUi drops every task, so nothing reaches a UI
  // thread.
  options.now = [] { return std::int64_t{1765000000}; };
  options.postToUi = [](std::function<void()>) {};
  auto store = OpenHistoryStore(home.path(), options);
  store->RecordVisit("http://a.example/");
  store->RecordVisit("http://b.example/");
  // Both visits must be in the file, not queued, before clearing.
  ASSERT_TRUE(store->Flush(10s));
  const auto file = HistoryFilePath(home.path());
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // A record of another kind, expiring long after the fixed clock, so that only clearing could
    // remove it.
    ASSERT_EQ(sqlite3_exec(db,
                           "INSERT INTO url_cache (source_name, entry_type, hit_count, last_access, expiry) VALUES "
                           "('Cookie:ana@x.example/', 1048577, 1, 0, 4000000000)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close_v2(db);
  }

  ASSERT_TRUE(ClearVisitedPages(file).ok());

  std::vector<std::string> left;
  ASSERT_TRUE(store->ForEachRecord([&](const CacheRecord& r) { left.emplace_back(r.sourceName); }).ok());
  EXPECT_EQ(left, std::vector<std::string>{"Cookie:ana@x.example/"});
  // The store goes on recording afterwards.
  store->RecordVisit("http://c.example/");
  ASSERT_TRUE(store->Flush(10s));
  left.clear();
  ASSERT_TRUE(store->ForEachRecord([&](const CacheRecord& r) { left.emplace_back(r.sourceName); }).ok());
  // The cookie plus the new visit.
  EXPECT_EQ(left.size(), 2u);
  EXPECT_TRUE(ClearVisitedPages(home / "missing.sqlite").ok()) << "no history yet: nothing to clear";
}

}  // namespace
}  // namespace kst
