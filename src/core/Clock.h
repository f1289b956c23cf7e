// Local date and time, to the second, as the handlers read it.
#pragma once

#include <cstdint>

namespace kst {

struct LocalTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual LocalTime Now() const = 0;
  // Seconds since an arbitrary start that never goes back (for elapsed times and animations).
  virtual double MonotonicSeconds() const = 0;
};

class SystemClock final : public Clock {
 public:
  LocalTime Now() const override;
  double MonotonicSeconds() const override;
};

// Whole seconds from a to b, both read to the second (negative when b is earlier).
std::int64_t SecondsBetween(const LocalTime& a, const LocalTime& b);

}  // namespace kst
