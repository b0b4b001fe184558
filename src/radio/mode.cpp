/*
 * Converts modes to and from text by scanning kModes, so a lookup and its inverse cannot drift
 * apart.
 */
#include "radio/mode.h"

namespace quindle {

std::string modeField(Mode mode) {
  std::string field(modeName(mode));
  field.resize(3, ' ');
  return field;
}

std::optional<Mode> modeOfDigit(char digit) {
  for (const ModeWords& words : kModes) {
    if (wireDigit(words.mode) == digit) return words.mode;
  }
  return std::nullopt;
}

std::optional<Mode> modeOfName(std::string_view name) {
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  // Three blanks have shrunk to an empty name by now, which matches the entry for none.
  for (const ModeWords& words : kModes) {
    if (words.name == name) return words.mode;
  }
  return std::nullopt;
}

std::optional<Mode> modeOfLetter(char letter) {
  for (const ModeWords& words : kModes) {
    // Without the first test, '\0' would find none's entry.
    if (words.letter != '\0' && words.letter == letter) return words.mode;
  }
  return std::nullopt;
}

std::string modeLetters() {
  std::string letters;
  for (const ModeWords& words : kModes) {
    if (words.letter != '\0') letters += words.letter;
  }
  return letters;
}

}  // namespace quindle
