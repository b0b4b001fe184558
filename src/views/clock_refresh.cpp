#include "views/clock_refresh.h"

#include "platform/clock.h"
#include "screen/screen.h"

namespace quindle {

void idleRefresh(Screen& screen, ClockState& clock, const LocalTime& now) {
  KeepDrawingState keep(screen);
  selectColours(screen, screen.colours.foreground, screen.colours.background);
  bool normal = normalDisplay(screen);
  auto writeCell = [&screen](int row, int column, const std::string& text) {
    screen.textRow = row;
    screen.textColumn = column;
    screen.hardwareCursorVisible = false;
    writeText(screen, text);
  };
  std::string time = timeText(now);
  if (time != clock.lastTime) {
    if (normal) {
      writeCell(10, 7, time);
    } else {
      writeCell(9, 8, time);
    }
    clock.lastTime = time;
  }
  std::string date = dateText(now);
  if (normal && date != clock.lastDate) {
    writeCell(10, 34, date);
    clock.lastDate = date;
  }
}

void forgetClockTexts(ClockState& clock) {
  clock.lastTime.clear();
  clock.lastDate.clear();
}

}  // namespace quindle
