#include "platform/decimal_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace quindle {
namespace {

TEST(DecimalText, TwoDigitsKeepTheLastTwoDigits) {
  const std::pair<int, const char*> cases[] = {
      {0, "00"}, {7, "07"}, {42, "42"}, {99, "99"}, {100, "00"}, {2026, "26"}, {-1, "99"},
  };
  for (auto [value, text] : cases) EXPECT_EQ(twoDigits(value), text) << value;
}

TEST(DecimalText, OnlyTheTenDigitsAreDigits) {
  for (char c = '0'; c <= '9'; ++c) EXPECT_TRUE(isDigit(c)) << c;
  // Neighbours of the digits, and bytes of code page 437 (superscript two,
  // one half) that some locales call digits.
  for (char c : {'/', ':', ' ', '\0', '\xFD', '\xAB', '\xB2'}) {
    EXPECT_FALSE(isDigit(c)) << static_cast<int>(static_cast<unsigned char>(c));
  }
}

// The two forms differ in blanks before the number, a sign and a point.
TEST(DecimalText, EachFormReadsTheNumberItsTextsHold) {
  struct Case {
    const char* text;
    double field;
    double decimal;
  };
  const Case cases[] = {
      {"", 0, 0},
      {"  ", 0, 0},
      {"07", 7, 7},
      {" 9", 9, 0},
      {"101", 101, 101},
      {"12K", 12, 12},
      {"-5", 0, -5},
      {"+5", 0, 5},
      {"1.5", 1, 1.5},
      {".5", 0, 0.5},
      {"5.", 5, 5},
      {"1.2.3", 1, 1.2},
      {"-.25K", 0, -0.25},
      {"+-5", 0, 0},
      {"x7", 0, 0},
      {"7 5", 7, 7},
      {"00014195000", 14'195'000, 14'195'000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(leadingNumber(c.text, NumberForm::field), c.field) << '"' << c.text << '"';
    EXPECT_EQ(leadingNumber(c.text, NumberForm::decimal), c.decimal) << '"' << c.text << '"';
  }
}

TEST(DecimalText, AFieldTooLargeForAnIntReadsAsTheLargest) {
  EXPECT_EQ(numericValue("2147483647"), INT_MAX);
  EXPECT_EQ(numericValue("99999999999"), INT_MAX);
  // More digits than a double holds must not read as 0.
  EXPECT_EQ(numericValue(std::string(400, '9')), INT_MAX);
  EXPECT_EQ(leadingNumber(std::string(400, '9'), NumberForm::decimal) > 1e300, true);
}

}  // namespace
}  // namespace quindle
