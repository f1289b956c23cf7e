/*
 * Reads the local time and a steady clock, and counts seconds between two local times by calendar
 * arithmetic.
 */
#include "core/Clock.h"

#include <chrono>
#include <ctime>

namespace kst {

LocalTime SystemClock::Now() const {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  // tm_year counts from 1900 and tm_mon from 0, hence the adjustments below.
  localtime_r(&t, &tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

double SystemClock::MonotonicSeconds() const {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::int64_t SecondsBetween(const LocalTime& a, const LocalTime& b) {
  auto secs = [](const LocalTime& t) {
    using namespace std::chrono;
    // Days since 1970-01-01 in the civil calendar, with no time zone or daylight saving involved;
    // 23:59:59 to 00:00:00 the next day gives 1.
    auto days = sys_days(year{t.year} / month{static_cast<unsigned>(t.month)} / day{static_cast<unsigned>(t.day)});
    return static_cast<std::int64_t>(days.time_since_epoch().count()) * 86400 + t.hour * 3600 + t.minute * 60 +
           t.second;
  };
  return secs(b) - secs(a);
}

}  // namespace kst
