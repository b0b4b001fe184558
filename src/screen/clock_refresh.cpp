/*
 * Redraws the time and date cells in passing, then hands the screen back. Each text is compared
 * with the one kept in ClockState and written only on a change. The ScreenCursor is left alone
 * throughout, so its fields serve at the end to restore colours, border, position and cursor.
 */
#include "screen/clock_refresh.h"

#include "core/program.h"

namespace quindle {

void idleRefresh(Program& program) {
  Screen& screen = program.screen;
  ClockState& clock = program.clockState;
  LocalTime now = program.platform.clock.localTime();
  selectColours(screen, screen.colours.foreground, screen.colours.background);
  screen.border = screen.colours.background;
  bool normal = screen.displayMode == 0;
  std::string time = timeText(now);
  auto writeCell = [&screen](int row, int column, const std::string& text) {
    screen.textRow = row;
    screen.textColumn = column;
    screen.hardwareCursorVisible = false;
    writeText(screen, text);
  };
  if (time != clock.lastTime) {
    if (normal) {
      writeCell(10, 7, time);
    } else {
      writeCell(9, 8, time);
    }
    clock.lastTime = time;
  }
  std::string date = dateText(now);
  // Outside the normal mode the date is not remembered either, so a change of day there still
  // counts once the normal mode is back.
  if (normal && date != clock.lastDate) {
    writeCell(10, 34, date);
    clock.lastDate = date;
  }
  selectColours(screen, screen.cursor.foreground, screen.cursor.background);
  screen.border = screen.cursor.background;
  if (screen.cursor.cursorVisible != 0) {
    positionCursorShown(screen);
  } else {
    positionCursorHidden(screen);
  }
}

void forgetClockTexts(ClockState& clock) {
  clock.lastTime.clear();
  clock.lastDate.clear();
}

}  // namespace quindle
