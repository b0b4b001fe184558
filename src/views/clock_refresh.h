// The clock line: the time and date cells, rewritten only when their text
// changed since they were last written, and the memory file's name between
// them.
#pragma once

#include <string>

namespace quindle {

struct Screen;
struct LocalTime;

struct ClockState {
  std::string lastTime;
  std::string lastDate;
};

// Writes the time (and in the normal display mode the date) of `now` in the
// normal colours, leaving the drawing state as it found it: the update may
// come between any two steps of an operation's drawing.
void idleRefresh(Screen& screen, ClockState& clock, const LocalTime& now);
// Forgets the texts written, so the next refresh writes both cells.
void forgetClockTexts(ClockState& clock);
// The date of `now` in its cell, in the current colours, whatever was
// written there before.
void drawDate(Screen& screen, const LocalTime& now);

// The memory file's name centred in its cell (its first 12 characters), the
// cell blanked first; in the current colours.
void drawMemoryFileName(Screen& screen, const std::string& name);
// The file an item of Memory Files has just made current: the cell blanked
// in the accent colours, the name in the normal colours, and the
// ScreenCursor back where the answer was typed.
void drawChosenMemoryFileName(Screen& screen, const std::string& name);

}  // namespace quindle
