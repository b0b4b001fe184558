/*
 * Keeps the clock line up to date and draws the memory file's name in it. The idle refresh
 * compares freshly formatted texts with those remembered in ClockState and writes just the cells
 * that differ, under a guard that restores the drawing state. The remembered texts must be
 * forgotten whenever the cells are erased by other drawing, or an unchanged date would stay
 * missing.
 */
#include "views/clock_refresh.h"

#include "platform/clock.h"
#include "screen/screen.h"
#include "views/layout.h"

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
    // The time has a different cell in each display mode, but one remembered text serves both.
    const layout::Place at = normal ? layout::kTime : layout::kFullListTime;
    writeCell(at.row, at.column, time);
    clock.lastTime = time;
  }
  std::string date = dateText(now);
  // The full-list mode has no date cell. lastDate is left alone there, so it still describes what
  // was last written in the normal mode.
  if (normal && date != clock.lastDate) {
    writeCell(layout::kDate.row, layout::kDate.column, date);
    clock.lastDate = date;
  }
}

void forgetClockTexts(ClockState& clock) {
  // An empty text differs from any formatted time or date, which forces the next write.
  clock.lastTime.clear();
  clock.lastDate.clear();
}

void drawDate(Screen& screen, const LocalTime& now) {
  writeAt(screen, layout::kDate.row, layout::kDate.column, dateText(now));
}

namespace {

void blankFileNameCell(Screen& screen) {
  writeAt(screen, layout::kFileNameCell.row, layout::kFileNameCell.column,
          std::string(layout::kFileNameWidth, ' '));
}

// Its first 12 characters, centred in the cell.
void writeFileName(Screen& screen, const std::string& fileName) {
  const std::string name = fileName.substr(0, static_cast<std::size_t>(layout::kFileNameWidth));
  // Half the unused width goes to the left, rounded down: a 7-character name leaves 5, so it
  // starts 2 columns in, at column 18.
  writeAt(
      screen, layout::kFileNameCell.row,
      layout::kFileNameCell.column + (layout::kFileNameWidth - static_cast<int>(name.size())) / 2,
      name);
}

}  // namespace

void drawMemoryFileName(Screen& screen, const std::string& name) {
  blankFileNameCell(screen);
  writeFileName(screen, name);
}

void drawChosenMemoryFileName(Screen& screen, const std::string& name) {
  // Saved before the first write, since writing the cell moves the cursor.
  const int row = screen.cursor.row;
  const int column = screen.cursor.column;
  useAccentColours(screen);
  blankFileNameCell(screen);
  useNormalColours(screen);
  writeFileName(screen, name);
  moveTo(screen, row, column);
}

}  // namespace quindle
