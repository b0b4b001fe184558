#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace quindle {
namespace {

struct GlyphCase {
  std::uint8_t code;
  char32_t unicode;
  char ascii;
};

// The glyphs the program draws: frames, the title picture, the list markers.
constexpr GlyphCase kProgramGlyphs[] = {
    {0x00, U' ', ' '}, {0x15, U'§', 'S'}, {0x18, U'↑', '^'}, {0x19, U'↓', 'v'}, {0xB3, U'│', '|'},
    {0xB5, U'╡', '+'}, {0xB9, U'╣', '+'}, {0xBA, U'║', '|'}, {0xBB, U'╗', '+'}, {0xBC, U'╝', '+'},
    {0xC4, U'─', '-'}, {0xC8, U'╚', '+'}, {0xC9, U'╔', '+'}, {0xCA, U'╩', '+'}, {0xCB, U'╦', '+'},
    {0xCC, U'╠', '+'}, {0xCD, U'═', '='}, {0xDB, U'█', '#'}, {0xDC, U'▄', '#'}, {0xDF, U'▀', '#'},
    {'A', U'A', 'A'},  {0x7F, U'⌂', '^'}, {0x82, U'é', 'e'}, {0xE3, U'π', 'p'},
};

TEST(Cp437Test, ProgramGlyphsAndTheirStandIns) {
  for (const GlyphCase& c : kProgramGlyphs) {
    SCOPED_TRACE(testing::Message() << "code 0x" << std::hex << int{c.code});
    EXPECT_EQ(cp437ToUnicode(c.code), c.unicode);
    EXPECT_EQ(cp437ToAscii(c.code), c.ascii);
  }
}

TEST(Cp437Test, BytesOneTo255ShowAsDistinctCharactersAndMapBack) {
  std::set<char32_t> seen;
  // Counts in int because a std::uint8_t counter would wrap from 255 to 0 and never reach 256.
  // Byte 0 is left out: it shows the same blank as 0x20, so it would fail both the uniqueness
  // check and the way back.
  for (int code = 1; code < 256; ++code) {
    auto byte = static_cast<std::uint8_t>(code);
    char32_t unicode = cp437ToUnicode(byte);
    SCOPED_TRACE(testing::Message() << "code 0x" << std::hex << code);
    EXPECT_TRUE(seen.insert(unicode).second) << "shared code point";
    // No control characters reach the terminal.
    EXPECT_FALSE(unicode < 0x20 || (unicode >= 0x7F && unicode < 0xA0));
    EXPECT_EQ(unicodeToCp437(unicode), byte);
    char ascii = cp437ToAscii(byte);
    EXPECT_TRUE(ascii >= 0x20 && ascii <= 0x7E) << "stand-in not printable";
  }
}

TEST(Cp437Test, CharactersOutsideTheCodePageHaveNoByte) {
  EXPECT_EQ(unicodeToCp437(U'€'), std::nullopt);
  EXPECT_EQ(unicodeToCp437(U'\u4E00'), std::nullopt);
  EXPECT_EQ(unicodeToCp437(0x110000), std::nullopt);
  EXPECT_EQ(unicodeToCp437(U' '), std::uint8_t{0x20});  // not byte 0, which also shows blank
}

}  // namespace
}  // namespace quindle
