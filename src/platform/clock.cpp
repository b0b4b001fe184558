/*
 * Formats a LocalTime's time and date through one joiner; the year goes in whole, and twoDigits
 * has to reduce 2026 to 26.
 */
#include "platform/clock.h"

#include "platform/decimal_text.h"

namespace quindle {
namespace {

std::string joined(int first, int second, int third, char separator) {
  return twoDigits(first) + separator + twoDigits(second) + separator + twoDigits(third);
}

}  // namespace

std::string timeText(const LocalTime& t) {
  return joined(t.hour, t.minute, t.second, ':');
}

std::string dateText(const LocalTime& t) {
  return joined(t.month, t.day, t.year, '-');
}

}  // namespace quindle
