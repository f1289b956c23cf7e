/*
 * Gives the cache's visited-page records as owned history entries and holds the rules the history
 * readers share: the visited part of an address, which entries count as web pages, and how a cache
 * time becomes a local date, refusing times beyond the calendar's years.
 */
#include "favorites/HistoryReading.h"

#include <chrono>
#include <ctime>

namespace kst {

namespace {
// Names the source of the overflow failure that CacheTimeToLocal returns.
constexpr const char* kHistorySource = "Historial";
}  // namespace

std::vector<HistoryEntry> ReadHistoryEntries(UrlCache& cache) {
  std::vector<HistoryEntry> entries;
  ReadHistoryEntries(cache, [&](const HistoryEntryView& e) {
    // Copies each address into an owned string, as the view only points at it.
    entries.push_back(HistoryEntry{std::string(e.address), e.lastAccess, e.expiry, e.visits, e.entryType});
  });
  return entries;
}

std::string_view VisitedAddress(std::string_view address) {
  auto at = address.find('@');
  return at == std::string_view::npos ? address : address.substr(at + 1);
}

bool CountsAsWebPage(std::string_view address) {
  std::string_view visited = VisitedAddress(address);
  if (!visited.starts_with("http")) return false;
  std::string_view last3 = visited.substr(visited.size() - 3);
  return last3 != "gif" && last3 != "jpg" && last3 != "zip";
}

Result<LocalTime> CacheTimeToLocal(std::int64_t utcSeconds, std::int64_t utcOffsetSeconds) {
  using namespace std::chrono;
  // Record times come from a file anyone can edit: a time outside the calendar's years is refused
  // before any arithmetic could overflow.
  constexpr std::int64_t kFirst = sys_seconds{sys_days{year::min() / January / 1}}.time_since_epoch().count();
  constexpr std::int64_t kLast = sys_seconds{sys_days{year::max() / December / 31}}.time_since_epoch().count() + 86399;
  std::int64_t localSeconds = 0;
  if (__builtin_add_overflow(utcSeconds, utcOffsetSeconds, &localSeconds) || localSeconds < kFirst ||
      localSeconds > kLast)
    return StandardFailure(err::kOverflow, kHistorySource);
  sys_seconds local{seconds{localSeconds}};
  auto day = floor<days>(local);
  year_month_day ymd{day};
  hh_mm_ss hms{local - day};
  return LocalTime{static_cast<int>(ymd.year()),
                   static_cast<int>(static_cast<unsigned>(ymd.month())),
                   static_cast<int>(static_cast<unsigned>(ymd.day())),
                   static_cast<int>(hms.hours().count()),
                   static_cast<int>(hms.minutes().count()),
                   static_cast<int>(hms.seconds().count())};
}

std::int64_t CurrentUtcOffsetSeconds() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  return tm.tm_gmtoff;
}

}  // namespace kst
