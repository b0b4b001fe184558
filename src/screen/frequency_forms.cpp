/*
 * Converts frequencies between hertz, eleven digits and the display form, and mode digits to and
 * from names. applyOffset chains the frequency steps: display form to digits, the sum in hertz,
 * then back through hertzText and formatFrequency. Input that is short or out of range yields
 * zeros, blanks or a default digit instead of an error.
 */
#include "screen/frequency_forms.h"

#include <algorithm>
#include <cstdint>

#include "platform/decimal_text.h"

namespace quindle {
namespace {

char at(std::string_view text, int position) {
  return position >= 1 && position <= static_cast<int>(text.size())
             ? text[static_cast<std::size_t>(position - 1)]
             : '0';
}

bool validModeDigit(char digit) {
  return digit >= '0' && digit <= '6';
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
  return formatFrequency(hertzText(hertz), 4);
}

long long shownHertz(long long hertz) {
  // The remainder drops the hundreds of megahertz and the division the units of hertz: 114195125
  // gives 14195120.
  return hertz % 100'000'000 / 10 * 10;
}

std::string frequencyDigits(std::string_view display) {
  std::string d(display.substr(0, 9));
  // Padding keeps the substr calls below in range for a short display text.
  d.resize(9, '0');
  if (d[0] == ' ') d[0] = '0';
  return "000" + d.substr(0, 2) + d.substr(3, 3) + d.substr(7, 2) + "0";
}

std::string hertzText(long long hertz) {
  std::string digits(11, '0');
  for (std::size_t i = digits.size(); i-- > 0 && hertz > 0; hertz /= 10) {
    digits[i] = static_cast<char>('0' + hertz % 10);
  }
  return digits;
}

std::string applyOffset(std::string_view display, int offsetHertz) {
  // Eleven digits at most: exact as a double.
  std::int64_t hertz =
      static_cast<std::int64_t>(leadingNumber(frequencyDigits(display), NumberForm::field)) +
      offsetHertz;
  hertz = std::clamp<std::int64_t>(hertz, 0, 99'999'999'999);
  return displayFrequency(hertz);
}

std::string modeName(char digit) {
  if (!validModeDigit(digit)) return "   ";
  return std::string(kModeNames.substr(static_cast<std::size_t>(digit - '0') * 3, 3));
}

std::string modeNameOf(int mode) {
  // The range is tested on the int, because with an eight-bit char '0' + 258 would wrap to '2'.
  return mode >= 0 && mode <= 6 ? modeName(static_cast<char>('0' + mode)) : "   ";
}

char modeDigitOf(std::string_view name) {
  // Whole three-character slices are compared, so "FM" without its trailing blank falls through to
  // '3'.
  for (int d = 0; d <= 6; ++d) {
    if (kModeNames.substr(static_cast<std::size_t>(d) * 3, 3) == name) {
      return static_cast<char>('0' + d);
    }
  }
  return '3';
}

}  // namespace quindle
