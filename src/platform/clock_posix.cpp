/*
 * Reads the monotonic and real-time clocks in seconds and nanoseconds and scales both to
 * microseconds.
 */
#include "platform/clock_posix.h"

#include <time.h>

namespace quindle {

Micros SystemClock::now() {
  timespec t{};
  ::clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<Micros>(t.tv_sec) * kMicrosPerSecond + t.tv_nsec / 1000;
}

LocalTime SystemClock::localTime() {
  timespec t{};
  ::clock_gettime(CLOCK_REALTIME, &t);
  time_t seconds = t.tv_sec;
  tm parts{};
  // A failed conversion yields the default LocalTime, midnight on 1 January 2000.
  if (::localtime_r(&seconds, &parts) == nullptr) return LocalTime{};
  // tm counts years from 1900 and months from 0.
  return LocalTime{parts.tm_year + 1900,
                   parts.tm_mon + 1,
                   parts.tm_mday,
                   parts.tm_hour,
                   parts.tm_min,
                   parts.tm_sec,
                   static_cast<int>(t.tv_nsec / 1000)};
}

}  // namespace quindle
