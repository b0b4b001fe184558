// Time: a monotonic clock for deadlines and the wall clock for the time and
// date shown on the screen.
#pragma once

#include <cstdint>
#include <string>

namespace quindle {

using Micros = std::int64_t;
constexpr Micros kMicrosPerSecond = 1'000'000;
constexpr Micros kNoDeadline = INT64_MAX;

struct LocalTime {
  int year = 2000;  // four digits
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int microsecond = 0;  // into the current second, to wake exactly when the clock text changes
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual Micros now() = 0;  // monotonic
  virtual LocalTime localTime() = 0;
};

// "hh:mm:ss", 24-hour clock.
std::string timeText(const LocalTime& t);
// "mm-dd-yy".
std::string dateText(const LocalTime& t);

}  // namespace quindle
