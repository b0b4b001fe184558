/*
 * Converts between hertz, digit strings and the nine-character display form, such as "14.000.50",
 * whose last two digits are tens of hertz.
 */
#include "screen/frequency_forms.h"

#include <algorithm>
#include <cstdint>

#include "platform/decimal_text.h"
#include "radio/hertz.h"

namespace quindle {
namespace {

// Positions count from 1; one outside the text gives '0', so short texts need no check.
char at(std::string_view text, int position) {
  return position >= 1 && position <= static_cast<int>(text.size())
             ? text[static_cast<std::size_t>(position - 1)]
             : '0';
}

}  // namespace

std::string formatFrequency(std::string_view text, int p) {
  std::string display;
  display += at(text, p);
  display += at(text, p + 1);
  display += '.';
  for (int i = 2; i <= 4; ++i) display += at(text, p + i);
  display += '.';
  display += at(text, p + 5);
  display += at(text, p + 6);
  if (display[0] == '0') display[0] = ' ';
  return display;
}

std::string displayFrequency(long long hertz) {
  return formatFrequency(hertzText(Hertz{hertz}), 4);
}

long long shownHertz(long long hertz) {
  // Keeps what the display can show: 114,000,507 becomes 14,000,500.
  return hertz % 100'000'000 / 10 * 10;
}

// Gives eleven digits: " 7.040.00" becomes "00007040000".
std::string frequencyDigits(std::string_view display) {
  std::string d(display.substr(0, 9));
  d.resize(9, '0');
  if (d[0] == ' ') d[0] = '0';
  return "000" + d.substr(0, 2) + d.substr(3, 3) + d.substr(7, 2) + "0";
}

std::string applyOffset(std::string_view display, int offsetHertz) {
  // Eleven digits at most: exact as a double.
  std::int64_t hertz =
      static_cast<std::int64_t>(leadingNumber(frequencyDigits(display), NumberForm::field)) +
      offsetHertz;
  // A sum below zero becomes 0, as the display has no sign.
  hertz = std::clamp<std::int64_t>(hertz, 0, 99'999'999'999);
  return displayFrequency(hertz);
}

}  // namespace quindle
