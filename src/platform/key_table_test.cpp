#include "platform/key_table.h"

#include <curses.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

namespace quindle {
namespace {

struct KeyCase {
  const char* name;
  bool cursesKey;
  std::uint32_t code;
  std::optional<KeyPress> expected;
};

const KeyCase kKeyCases[] = {
    {"F1", true, KEY_F(1), keys::extended(59)},
    {"F2", true, KEY_F(2), keys::extended(60)},
    {"F5", true, KEY_F(5), keys::extended(63)},
    {"F9", true, KEY_F(9), keys::extended(67)},
    {"F10", true, KEY_F(10), keys::extended(68)},
    {"Home", true, KEY_HOME, keys::extended(71)},
    {"Up", true, KEY_UP, keys::extended(72)},
    {"PgUp", true, KEY_PPAGE, keys::extended(73)},
    {"Left", true, KEY_LEFT, keys::extended(75)},
    {"Right", true, KEY_RIGHT, keys::extended(77)},
    {"Down", true, KEY_DOWN, keys::extended(80)},
    {"PgDn", true, KEY_NPAGE, keys::extended(81)},
    {"keypad Enter", true, KEY_ENTER, keys::character(13)},
    {"carriage return", false, 13, keys::character(13)},
    {"line feed", false, 10, keys::character(13)},
    {"KEY_BACKSPACE", true, KEY_BACKSPACE, keys::character(8)},
    {"Ctrl-H", false, 8, keys::character(8)},
    {"DEL from the Backspace key", false, 127, keys::character(8)},
    {"Delete key", true, KEY_DC, keys::character(127)},
    {"Esc", false, 27, keys::character(27)},
    {"letter", false, 'a', keys::character('a')},
    {"digit", false, '7', keys::character('7')},
    {"space", false, ' ', keys::character(' ')},
    {"tab", false, 9, keys::character(9)},
    {"accented letter as its CP437 byte", false, U'é', keys::character(0x82)},
    {"box glyph as its CP437 byte", false, U'╔', keys::character(0xC9)},
    // Dropped: NUL would read as an extended key; keys the program has no use for.
    {"NUL", false, 0, std::nullopt},
    {"F11", true, KEY_F(11), std::nullopt},
    {"End", true, KEY_END, std::nullopt},
    {"Insert", true, KEY_IC, std::nullopt},
    {"resize", true, KEY_RESIZE, std::nullopt},
    {"character outside CP437", false, U'€', std::nullopt},
    // U+0109 has the same number as KEY_F(1); as a character it is no F1.
    {"character numbered like a curses key", false, KEY_F(1), std::nullopt},
    {"beyond Unicode", false, 0x110000, std::nullopt},
};

TEST(KeyTableTest, TranslatesTerminalKeysToPcKeys) {
  for (const KeyCase& c : kKeyCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(translateKey(c.cursesKey, c.code), c.expected);
  }
}

struct SequenceCase {
  const char* sequence;
  std::optional<KeyPress> expected;
};

// What the extra sequences end up as once ncurses has turned them into codes.
const SequenceCase kSequenceCases[] = {
    {"\033OP", keys::function(1)},    // xterm
    {"\033OS", keys::function(4)},    // xterm
    {"\033[11~", keys::function(1)},  // rxvt, PuTTY
    {"\033[15~", keys::function(5)},  // xterm, rxvt
    {"\033[17~", keys::function(6)},   {"\033[21~", keys::function(10)},
    {"\033[[A", keys::function(1)},   // Linux console
    {"\033[[E", keys::function(5)},   // Linux console
    {"\033[H", keys::extended(71)},   // xterm Home
    {"\033OH", keys::extended(71)},   // xterm Home, application mode
    {"\033[1~", keys::extended(71)},  // Linux console, PuTTY, tmux, screen
    {"\033[7~", keys::extended(71)},  // rxvt
    {"\033OA", keys::extended(72)},   // application cursor keys
    {"\033[B", keys::extended(80)},   // normal cursor keys
    {"\033[C", keys::extended(77)},    {"\033OD", keys::extended(75)},
    {"\033[5~", keys::extended(73)},    // PgUp
    {"\033[6~", keys::extended(81)},    // PgDn
    {"\033[3~", keys::character(127)},  // Delete
    {"\033[F", std::nullopt},           // End: swallowed, not Esc [ F
    {"\033[2~", std::nullopt},          // Insert: swallowed
};

TEST(KeyTableTest, ExtraSequencesStandForTheRightKeys) {
  for (const SequenceCase& c : kSequenceCases) {
    std::string sequence = c.sequence;
    SCOPED_TRACE("ESC" + sequence.substr(1));
    int found = 0;
    for (const KeySequence& key : extraKeySequences()) {
      if (sequence != key.sequence) continue;
      ++found;
      EXPECT_EQ(translateKey(true, static_cast<std::uint32_t>(key.code)), c.expected);
    }
    EXPECT_EQ(found, 1);
  }
}

// ncurses cannot hold a sequence that is the start of another one: the
// longer one would never be recognised.
TEST(KeyTableTest, ExtraSequencesAreEscapesNoneTheStartOfAnother) {
  std::set<std::string> sequences;
  for (const KeySequence& key : extraKeySequences()) {
    std::string sequence = key.sequence;
    ASSERT_GE(sequence.size(), 3u);
    EXPECT_EQ(sequence[0], '\033');
    EXPECT_TRUE(sequences.insert(sequence).second) << "ESC" << sequence.substr(1) << " twice";
  }
  for (const std::string& shorter : sequences) {
    for (const std::string& longer : sequences) {
      if (shorter != longer) {
        EXPECT_NE(longer.rfind(shorter, 0), 0u)
            << "ESC" << shorter.substr(1) << " starts ESC" << longer.substr(1);
      }
    }
  }
}

}  // namespace
}  // namespace quindle
