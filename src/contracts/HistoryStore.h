// The browsing history as the logic sees it: a cache of records enumerated in the order they were
// first stored, and the store that records each visited page. The SQLite store behind it lives in
// platform/sqlite; tests use doubles.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

#include "core/Failure.h"

namespace kst {

// Entry-type flags of a record. A visited page is exactly normal | URL history; other kinds
// (plain content, cookies) may sit in the same cache and are never listed.
inline constexpr std::uint32_t kNormalCacheEntry = 0x1;
inline constexpr std::uint32_t kCookieCacheEntry = 0x100000;
inline constexpr std::uint32_t kUrlHistoryCacheEntry = 0x200000;
inline constexpr std::uint32_t kVisitedPageEntry = kNormalCacheEntry | kUrlHistoryCacheEntry;

// How long a visit stays in the history after its last access.
inline constexpr std::int64_t kHistoryLifetimeSeconds = 20 * 24 * 60 * 60;

// One record as the cache yields it. The text is only valid during the visitor's call: a reader
// that keeps it copies it (100,000 records at start-up should not cost two copies each).
struct CacheRecord {
  std::string_view sourceName;  // visits: "Visited: " + user + "@" + address
  std::uint32_t entryType = 0;
  std::int32_t hitCount = 0;
  std::int64_t lastAccess = 0;  // seconds since 1970-01-01 00:00:00 UTC
  std::int64_t expiry = 0;      // same scale
};

// At most how many records a full enumeration yields, and how many bytes their source names hold
// together: a bound, not a count, for a reader that makes room once instead of as records come.
struct CacheExtent {
  std::size_t records = 0;
  std::size_t nameBytes = 0;
};

class UrlCache {
 public:
  using Visitor = std::function<void(const CacheRecord&)>;
  virtual ~UrlCache() = default;
  // The cache's extent as of now, when it can tell without enumerating; zeros otherwise.
  virtual CacheExtent Extent() { return {}; }
  // Calls visit for every record, in the order the records were first stored. A failure part way
  // leaves the records already visited with the caller; an unusable cache fails before the first.
  virtual Status ForEachRecord(const Visitor& visit) = 0;
};

class HistoryStore : public UrlCache {
 public:
  // Notes that a page's main frame committed to this address, now. Returns at once: the write
  // happens later, off the calling thread. Never fails towards the caller.
  virtual void RecordVisit(std::string_view address) = 0;
  // Waits until every visit recorded before the call is written (or failed for good), at most
  // `limit`. Returns whether everything was done in time.
  virtual bool Flush(std::chrono::milliseconds limit) = 0;
};

}  // namespace kst
