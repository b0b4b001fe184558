// The set's modes: one table of their names, wire digits and the letters
// the operator types for them.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace quindle {

// In the order of the set's mode digits 0-6; `none` is an empty memory
// channel's mode.
enum class Mode { none, lsb, usb, cw, fm, am, fsk };

struct ModeWords {
  Mode mode;
  std::string_view name;  // "LSB", "CW"; blank for none
  char letter;            // the operator's key; none for none
};

inline constexpr std::array<ModeWords, 7> kModes = {{
    {Mode::none, "", '\0'},
    {Mode::lsb, "LSB", 'L'},
    {Mode::usb, "USB", 'U'},
    {Mode::cw, "CW", 'C'},
    {Mode::fm, "FM", 'F'},
    {Mode::am, "AM", 'A'},
    {Mode::fsk, "FSK", 'R'},
}};

constexpr const ModeWords& wordsOf(Mode mode) {
  return kModes[static_cast<std::size_t>(mode)];
}
// The name as the table has it: "CW", "" for none.
constexpr std::string_view modeName(Mode mode) {
  return wordsOf(mode).name;
}
// The name in three characters, as the screen and the memory files show
// it: "CW ", three blanks for none.
std::string modeField(Mode mode);
// The digit the set sends and takes for the mode, '0' to '6'.
constexpr char wireDigit(Mode mode) {
  return static_cast<char>('0' + static_cast<int>(mode));
}

// The mode of a wire digit '0'-'6'; nothing for any other character.
std::optional<Mode> modeOfDigit(char digit);
// The mode of a name, with or without the blanks of its field ("CW",
// "CW ", three blanks for none); nothing for a name not in the table.
std::optional<Mode> modeOfName(std::string_view name);
// The mode of an operator's letter ('U'); nothing for any other.
std::optional<Mode> modeOfLetter(char letter);
// The operator's letters in the order of the modes: "LUCFAR".
std::string modeLetters();

}  // namespace quindle
