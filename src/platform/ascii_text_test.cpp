#include "platform/ascii_text.h"

#include <gtest/gtest.h>

#include <string>

namespace quindle {
namespace {

// Every byte: only the 26 letters change, so a code page 437 glyph or a byte
// of a UTF-8 file name passes through whatever the locale says of it.
TEST(AsciiText, OnlyTheTwentySixLettersChangeCase) {
  for (int value = 0; value < 256; ++value) {
    const char c = static_cast<char>(value);
    const bool lower = c >= 'a' && c <= 'z';
    const bool upper = c >= 'A' && c <= 'Z';
    EXPECT_EQ(asciiUpper(c), lower ? static_cast<char>(c - 32) : c) << value;
    EXPECT_EQ(asciiLower(c), upper ? static_cast<char>(c + 32) : c) << value;
  }
  EXPECT_EQ(asciiUpper("Usb-2 \xE9t\xC3\xA9"), "USB-2 \xE9T\xC3\xA9");
  EXPECT_EQ(asciiLower("FreQ \xC9"), "freq \xC9");
}

TEST(AsciiText, SameIgnoringCaseComparesLettersOnlyByCase) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  };
  const Case cases[] =
      {
          {"VFOA", "vfoa", true},  {".mry", ".MRY", true}, {"", "", true},
          {"VFOA", "VFOB", false}, {"MEM", "MEMO", false}, {"\xE9", "\xC9", false},
          {"@", "`", false},  // neighbours of the letters, 32 apart as the cases are
      };
  for (const Case& c : cases) EXPECT_EQ(sameIgnoringCase(c.a, c.b), c.same) << c.a << " " << c.b;
}

TEST(AsciiText, BlanksOfACountBelowOneAreNone) {
  EXPECT_EQ(blanks(3), "   ");
  EXPECT_EQ(blanks(0), "");
  EXPECT_EQ(blanks(-2), "");
}

}  // namespace
}  // namespace quindle
