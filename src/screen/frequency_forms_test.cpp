/*
 * Checks the conversions of frequency_forms.h against tables of fixed texts: transceiver replies
 * to the display form, the display form back to 11 digits, and signed offsets added to it.
 */
#include "screen/frequency_forms.h"

#include <gtest/gtest.h>

namespace quindle {
namespace {

TEST(FrequencyFormsTest, DisplayFormFromEachReplyKind) {
  // Positions count from 1. Position 4 of the bare "00007050000" takes "0705000", whose leading
  // zero becomes the blank in " 7.050.00".
  const struct {
    const char* text;
    int position;
    const char* display;
  } cases[] = {
      {"00007050000", 4, " 7.050.00"},    {"FA00007050000;", 6, " 7.050.00"},
      {"FB00014195000;", 6, "14.195.00"}, {"MR0095000282950002000  ;", 10, "28.295.00"},
      {"FA00000000000;", 6, " 0.000.00"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(formatFrequency(c.text, c.position), c.display) << c.text;
  }
}

TEST(FrequencyFormsTest, DisplayFormBackToElevenDigits) {
  EXPECT_EQ(frequencyDigits(" 7.050.00"), "00007050000");
  EXPECT_EQ(frequencyDigits("14.195.12"), "00014195120");
  // This round trip is exact because the display form has no units of hertz to lose; the way back
  // fills that digit with 0.
  EXPECT_EQ(formatFrequency(frequencyDigits("29.999.99"), 4), "29.999.99");
}

TEST(FrequencyFormsTest, OffsetsAreAddedInHertz) {
  const struct {
    const char* display;
    int offset;
    const char* result;
  } cases[] = {
      {"14.195.00", 120, "14.195.12"},  {"14.195.00", -50, "14.194.95"},
      {"14.195.00", -125, "14.194.87"},  // -125 Hz; the units of hertz are not shown
      {" 7.000.00", -10, " 6.999.99"},  {"14.195.00", 0, "14.195.00"},
      {" 0.000.00", -50, " 0.000.00"},  // never below zero
  };
  for (const auto& c : cases) {
    EXPECT_EQ(applyOffset(c.display, c.offset), c.result) << c.display << " " << c.offset;
  }
}

}  // namespace
}  // namespace quindle
