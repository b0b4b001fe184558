#include "platform/clock.h"

namespace quindle {
namespace {

// Two digits, always: the texts stand at fixed screen columns, so a value
// outside 0-99 keeps only its last two digits rather than widening the text.
void appendTwoDigits(std::string& text, int value) {
  int kept = ((value % 100) + 100) % 100;
  text += static_cast<char>('0' + kept / 10);
  text += static_cast<char>('0' + kept % 10);
}

std::string joined(int first, int second, int third, char separator) {
  std::string text;
  appendTwoDigits(text, first);
  text += separator;
  appendTwoDigits(text, second);
  text += separator;
  appendTwoDigits(text, third);
  return text;
}

}  // namespace

std::string timeText(const LocalTime& t) {
  return joined(t.hour, t.minute, t.second, ':');
}

std::string dateText(const LocalTime& t) {
  return joined(t.month, t.day, t.year, '-');
}

}  // namespace quindle
