// Reading the history (module Historial): the cache's visited-page records as history entries,
// and the rule that decides which of them count as web pages.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Clock.h"
#include "contracts/HistoryStore.h"

namespace kst {

// One visited-page record of the cache.
struct HistoryEntry {
  std::string address;          // the record's source name, whole ("prefix@visited address")
  std::int64_t lastAccess = 0;  // seconds since 1970-01-01 UTC; see CacheTimeToLocal
  std::int64_t expiry = 0;
  std::int32_t visits = 0;  // the record's hit count
  std::uint32_t entryType = kVisitedPageEntry;
};

// The same entry without copying its text, for readers that only pass it on.
struct HistoryEntryView {
  std::string_view address;
  std::int64_t lastAccess = 0;
  std::int64_t expiry = 0;
  std::int32_t visits = 0;
  std::uint32_t entryType = kVisitedPageEntry;
};

// ReadHistoryEntries: the history entries in the order the cache yields them. Only records whose type
// is exactly normal | URL history become entries. An unusable cache gives an empty list and a
// failure part way gives the entries read so far; neither is reported.
std::vector<HistoryEntry> ReadHistoryEntries(UrlCache& cache);
// The same reading, one entry at a time. The reading never reports: what was read before a failure
// is what the history holds.
template <class Entry>
void ReadHistoryEntries(UrlCache& cache, Entry&& entry) {
  (void)cache.ForEachRecord([&entry](const CacheRecord& r) {
    if (r.entryType != kVisitedPageEntry) return;
    entry(HistoryEntryView{r.sourceName, r.lastAccess, r.expiry, r.hitCount, r.entryType});
  });
}

// The part after the first "@", or the whole address when it has none.
std::string_view VisitedAddress(std::string_view address);
// Whether an entry counts as a web page: its visited address begins with "http" and does not end
// in "gif", "jpg" or "zip". Case-sensitive, as the history has always listed them.
bool CountsAsWebPage(std::string_view address);

// A cache time as local calendar date and clock time to the second, turned with the given offset
// from UTC (the system's current one, not the one in force on that date). Overflow for a time
// outside the years -32767 to 32767.
Result<LocalTime> CacheTimeToLocal(std::int64_t utcSeconds, std::int64_t utcOffsetSeconds);
// The system's offset from UTC now, in seconds (east positive).
std::int64_t CurrentUtcOffsetSeconds();

}  // namespace kst
