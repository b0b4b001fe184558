/*
 * Shows a file error on top of the current screen and restores it, all in one blocking call. The
 * drawing state is saved first, then the visible page is made active and the cells of the area are
 * copied. After the key press the cells go back and then the state, so the interrupted drawing can
 * go on where it was.
 */
#include "memfiles/memory_file_error.h"

#include <vector>

#include "core/program.h"

namespace quindle {
namespace {

// The menu window interior, or row 25.
struct Area {
  int firstRow;
  int lastRow;
  int firstColumn;
  int lastColumn;
};

// Both ends are included, so this is 11 rows of 23 columns.
constexpr Area kMenuInterior{13, 23, 2, 24};
constexpr Area kPromptRow{25, 25, 1, 80};

std::string cut(const std::string& text, int width) {
  return text.substr(0, static_cast<std::size_t>(width));
}

}  // namespace

std::string shortReason(const std::string& error) {
  std::size_t colon = error.rfind(": ");
  return colon == std::string::npos ? error : error.substr(colon + 2);
}

void reportMemoryFileError(Program& program, const std::string& what, const std::string& reason) {
  Screen& screen = program.screen;
  const bool full = screen.displayMode == 1;
  const Area area = full ? kPromptRow : kMenuInterior;

  // What the message will change, to be put back afterwards.
  const int activeBefore = screen.activePage;
  const ScreenCursor cursorBefore = screen.cursor;
  const int textRowBefore = screen.textRow;
  const int textColumnBefore = screen.textColumn;
  const bool hardwareCursorBefore = screen.hardwareCursorVisible;
  const int foregroundBefore = screen.drawForeground;
  const int backgroundBefore = screen.drawBackground;
  const int borderBefore = screen.border;
  const std::int16_t highlightBefore = screen.reverseHighlight;

  // Must come before the page is fetched and its cells copied, or a hidden page would be saved and
  // written on.
  screen.activePage = screen.visiblePage;
  Page& page = activePage(screen);
  std::vector<Cell> covered;
  for (int row = area.firstRow; row <= area.lastRow; ++row) {
    for (int column = area.firstColumn; column <= area.lastColumn; ++column) {
      covered.push_back(page[cellIndex(row, column)]);
    }
  }

  beep(program, 3);
  const int width = area.lastColumn - area.firstColumn + 1;
  const std::string& name = program.core.memoryFileName;
  useNormalColours(screen);
  for (int row = area.firstRow; row <= area.lastRow; ++row) {
    writeAt(screen, row, area.firstColumn, std::string(static_cast<std::size_t>(width), ' '));
  }
  screen.reverseHighlight = 0;
  useAccentColours(screen);
  if (full) {
    // The name comes first and the key prompt last, so when the line is too long for 80 columns
    // the prompt is lost first.
    writeAt(screen, 25, 1, cut(name + " " + what + ": " + reason + "  Press any key", width));
  } else {
    // The width is 23 here, so texts are cut to 21 characters and fill columns 3 to 23, with a
    // blank column on either side.
    writeAt(screen, 15, 3, cut(name, width - 2));
    writeAt(screen, 16, 3, cut(what, width - 2));
    writeAt(screen, 18, 3, cut(reason, width - 2));
    writeAt(screen, 21, 3, "Press any key");
  }
  program.events.waitForKey();

  // The saved cells carry no positions, so this loop must visit rows and columns in the order of
  // the saving loop.
  std::size_t next = 0;
  for (int row = area.firstRow; row <= area.lastRow; ++row) {
    for (int column = area.firstColumn; column <= area.lastColumn; ++column) {
      page[cellIndex(row, column)] = covered[next++];
    }
  }
  screen.activePage = activeBefore;
  screen.cursor = cursorBefore;
  screen.textRow = textRowBefore;
  screen.textColumn = textColumnBefore;
  screen.hardwareCursorVisible = hardwareCursorBefore;
  screen.drawForeground = foregroundBefore;
  screen.drawBackground = backgroundBefore;
  screen.border = borderBefore;
  screen.reverseHighlight = highlightBefore;
}

}  // namespace quindle
