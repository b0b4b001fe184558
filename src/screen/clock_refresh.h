// The clock line: the time and date cells, rewritten only when their text
// changed since they were last written.
#pragma once

#include <string>

namespace quindle {

struct Program;

struct ClockState {
  std::string lastTime;
  std::string lastDate;
};

// Writes the time (and in the normal display mode the date) in the normal
// colours, then puts the ScreenCursor's colours, position and cursor back.
void idleRefresh(Program& program);
// Forgets the texts written, so the next refresh writes both cells.
void forgetClockTexts(ClockState& clock);

}  // namespace quindle
