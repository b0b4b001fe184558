// Decimal text as the program's records, replies and entries hold it: the
// digit test, the two-digit form of channels and clock figures, and the
// value of the number a text starts with.
#pragma once

#include <string>
#include <string_view>

namespace quindle {

// '0' to '9', whatever the locale.
bool isDigit(char c);

// The last two digits of `value`, always two characters: channel 7 is "07",
// and a value outside 0-99 keeps only its last two digits (the texts stand
// at fixed columns and in fixed-width fields, so they never widen).
std::string twoDigits(int value);

// How the number at the start of a text is read. Reading stops at the first
// character the form does not take; a text that starts with no digit reads
// as 0.
enum class NumberForm {
  // Blanks, then digits: a field of a record ("7", " 9", "07"), a channel
  // or memory index as an entry delivers it.
  field,
  // An optional sign, then digits with at most one decimal point, digits
  // may be absent on either side of it: a typed frequency or step ("-1.5",
  // ".5", "14.195", "12K" reads 12).
  decimal,
};
double leadingNumber(std::string_view text, NumberForm form);

// The whole number a field holds (the field form above); a number too large
// for an int reads as the largest int.
int numericValue(std::string_view field);

}  // namespace quindle
