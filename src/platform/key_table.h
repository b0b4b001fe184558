// How the terminal's keys become PC key presses.
//
// ncurses reports a key either as a character or as one of its KEY_ codes.
// One table turns both into the PC's terms: F1-F10 and the cursor block give
// the extended codes (character 0 and the scan code), Enter gives 13,
// Backspace 8, Delete 127 and Esc 27.
//
// A terminal cannot tell the numeric keypad keys from the grey keys: both send
// the same sequences. So the cursor keys always arrive as the plain (keypad)
// codes, and PgUp, PgDn and Home as their unshifted scan codes with no flag;
// the event layer takes them as key numbers 11-14 and the flag-0 definitions.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "platform/keyboard.h"

namespace quindle {

struct KeyMapping {
  bool cursesKey;  // true: `code` is an ncurses KEY_ code; false: a character
  int code;
  KeyPress press;
};

// Every key that does not simply pass through as its own character.
std::span<const KeyMapping> keyTable();

// The PC key press for what ncurses read: a KEY_ code when `cursesKey`, else a
// character (a Unicode code point). Characters outside the table pass through
// as their CP437 byte; NUL, characters CP437 lacks and KEY_ codes outside the
// table give nothing.
std::optional<KeyPress> translateKey(bool cursesKey, std::uint32_t code);

struct KeySequence {
  const char* sequence;
  int code;  // the ncurses KEY_ code the sequence stands for
};

// Escape sequences that terminals send for the keys the program uses (and a
// few it ignores, so that they are swallowed whole instead of arriving as Esc
// followed by letters), for terminal descriptions that lack some of them:
// xterm and its relatives, rxvt, the Linux console, PuTTY, tmux and screen.
std::span<const KeySequence> extraKeySequences();

}  // namespace quindle
