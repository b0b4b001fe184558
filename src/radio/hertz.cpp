/*
 * Writes digits from the right over eleven zeros, so short, zero and negative values come padded.
 */
#include "radio/hertz.h"

namespace quindle {

std::string hertzText(Hertz frequency) {
  std::string digits(11, '0');
  long long hertz = frequency.count();
  for (std::size_t i = digits.size(); i-- > 0 && hertz > 0; hertz /= 10) {
    digits[i] = static_cast<char>('0' + hertz % 10);
  }
  return digits;
}

}  // namespace quindle
