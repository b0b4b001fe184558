/*
 * Turns short decimal texts into numbers and numbers into two-digit texts without consulting the
 * locale. leadingNumber gathers the accepted characters into a clean string before converting it,
 * and numericValue narrows that result to an int.
 */
#include "platform/decimal_text.h"

#include <charconv>
#include <limits>

namespace quindle {

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

std::string twoDigits(int value) {
  // The second remainder handles negative values: -1 % 100 is -1, adding 100 gives 99, and 99 %
  // 100 stays 99.
  const int kept = (value % 100 + 100) % 100;
  return std::string{static_cast<char>('0' + kept / 10), static_cast<char>('0' + kept % 10)};
}

double leadingNumber(std::string_view text, NumberForm form) {
  const bool decimal = form == NumberForm::decimal;
  std::size_t i = 0;
  if (!decimal) {
    while (i < text.size() && text[i] == ' ') ++i;
  }
  bool negative = false;
  if (decimal && i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::string number;
  bool digit = false;
  bool point = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (isDigit(c)) {
      number += c;
      digit = true;
    } else if (decimal && c == '.' && !point) {
      if (!digit) number += '0';  // ".5" reads as "0.5"
      number += c;
      point = true;
    } else {
      break;
    }
  }
  if (!digit) return 0;
  if (number.back() == '.') number.pop_back();
  double value = 0;
  // On overflow from_chars leaves value at 0, so the error code is what tells a huge number from
  // zero.
  if (std::from_chars(number.data(), number.data() + number.size(), value).ec ==
      std::errc::result_out_of_range) {
    value = std::numeric_limits<double>::infinity();
  }
  return negative ? -value : value;
}

int numericValue(std::string_view field) {
  const double value = leadingNumber(field, NumberForm::field);
  constexpr int kLargest = std::numeric_limits<int>::max();
  // Compares before casting, since converting a double beyond the int range is undefined; infinity
  // takes the other branch.
  return value < kLargest ? static_cast<int>(value) : kLargest;
}

}  // namespace quindle
