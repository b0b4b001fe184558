// The clock line: the time and date cells, rewritten only when their text
// changed since they were last written.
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

}  // namespace quindle
