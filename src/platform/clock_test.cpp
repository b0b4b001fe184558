/*
 * Checks the clock text against fixed dates, and the system clocks only against loose bounds,
 * since their values differ on each run.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

#include "platform/clock_posix.h"

namespace quindle {
namespace {

TEST(ClockText, FormatsTimeAndDate) {
  struct Case {
    LocalTime at;
    const char* time;
    const char* date;
  };
  // The years 1999, 2000 and 2105 show that just the last two digits are kept, zero-padded.
  const Case cases[] = {
      {{2026, 12, 22, 10, 30, 0}, "10:30:00", "12-22-26"},
      {{2000, 1, 1, 0, 0, 0}, "00:00:00", "01-01-00"},
      {{1999, 12, 31, 23, 59, 59}, "23:59:59", "12-31-99"},
      {{2009, 7, 4, 9, 5, 60}, "09:05:60", "07-04-09"},  // a leap second
      {{2105, 3, 9, 13, 7, 3}, "13:07:03", "03-09-05"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(timeText(c.at), c.time);
    EXPECT_EQ(dateText(c.at), c.date);
  }
}

TEST(ClockSystem, MonotonicAndPlausibleLocalTime) {
  SystemClock clock;
  Micros first = clock.now();
  Micros second = clock.now();
  // Equality is allowed because both reads can fall within one microsecond.
  EXPECT_GE(second, first);
  LocalTime t = clock.localTime();
  EXPECT_GE(t.year, 2020);
  EXPECT_GE(t.month, 1);
  EXPECT_LE(t.month, 12);
  EXPECT_GE(t.day, 1);
  EXPECT_LE(t.day, 31);
}

}  // namespace
}  // namespace quindle
