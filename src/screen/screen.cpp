/*
 * Keeps a text screen in memory: two pages of cells, plus the state that says where and how the
 * next character is written. The ScreenCursor holds the intended position and colours; positioning
 * copies its place to textRow and textColumn, and colour selection sets the pair that writeText
 * stamps into the cells. Writing advances the text position but not the ScreenCursor.
 * beginOffscreenUpdate and endOffscreenUpdate bracket a rebuild, sending writes to the page not
 * shown until it is copied over.
 */
#include "screen/screen.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace quindle {

int roundColumn(double value) {
  double whole = std::floor(value);
  double fraction = value - whole;
  int result = static_cast<int>(whole);
  if (fraction > 0.5) return result + 1;
  if (fraction < 0.5) return result;
  // Exactly half: 2.5 stays 2 and 3.5 becomes 4. For -2.5 the floor is -3, which is odd, so the
  // result is -2.
  return result % 2 == 0 ? result : result + 1;
}

void deriveAccentColours(ColourSettings& colours) {
  if (colours.displayType == 2) {
    // A foreground of 7 becomes 15; one already in 8-15 lands in 16-23, which blinks.
    colours.accentForeground = colours.foreground + 8;
    colours.accentBackground = colours.background;
  } else {
    colours.accentForeground = colours.background;
    colours.accentBackground = colours.foreground;
  }
}

namespace {

void placeText(Screen& screen, bool visible) {
  // The flag is recorded in the ScreenCursor too, so idleRefresh can tell whether to show the
  // cursor again.
  screen.cursor.cursorVisible = visible;
  screen.textRow = screen.cursor.row;
  screen.textColumn = screen.cursor.column;
  screen.hardwareCursorVisible = visible;
}

// Selects the ScreenCursor's current pair for writing.
void selectCurrentPair(Screen& screen) {
  selectColours(screen, screen.cursor.foreground, screen.cursor.background);
}

}  // namespace

void positionCursorHidden(Screen& screen) {
  placeText(screen, false);
}

void positionCursorShown(Screen& screen) {
  placeText(screen, true);
}

void moveTo(Screen& screen, int row, int column) {
  screen.cursor.row = static_cast<std::int16_t>(row);
  screen.cursor.column = static_cast<std::int16_t>(column);
  positionCursorHidden(screen);
}

void selectColours(Screen& screen, int foreground, int background) {
  screen.drawForeground = foreground;
  screen.drawBackground = background;
}

void useNormalColours(Screen& screen) {
  screen.cursor.foreground = static_cast<std::int16_t>(screen.colours.foreground);
  screen.cursor.background = static_cast<std::int16_t>(screen.colours.background);
  selectCurrentPair(screen);
}

void useAccentColours(Screen& screen) {
  const ColourSettings& c = screen.colours;
  int foreground = c.accentForeground;
  int background = c.accentBackground;
  // Display type 1 ignores the stored accent pair; with reverseHighlight off, the accent equals
  // the normal colours.
  if (c.displayType == 1) {
    bool reverse = screen.reverseHighlight;
    foreground = reverse ? c.background : c.foreground;
    background = reverse ? c.foreground : c.background;
  }
  screen.cursor.foreground = static_cast<std::int16_t>(foreground);
  screen.cursor.background = static_cast<std::int16_t>(background);
  selectCurrentPair(screen);
}

void beginOffscreenUpdate(Screen& screen) {
  // Updates must not nest: a second begin would copy page 0 over the unfinished page 1.
  screen.pages[1] = screen.pages[0];
  screen.activePage = 1;
  screen.visiblePage = 0;
}

void endOffscreenUpdate(Screen& screen) {
  screen.pages[0] = screen.pages[1];
  screen.activePage = 0;
  screen.visiblePage = 0;
}

void writeText(Screen& screen, std::string_view text) {
  Page& page = activePage(screen);
  // Colours outside the PC range are kept in range rather than trusted: the
  // cell holds a foreground 0-31 (16-31 blink) and a background 0-15.
  auto foreground = static_cast<std::uint8_t>(screen.drawForeground & 31);
  auto background = static_cast<std::uint8_t>(screen.drawBackground & 15);
  for (char ch : text) {
    // The wrap waits for a further character, so text ending exactly in column 80 leaves
    // textColumn at 81 on the same row. On the last row the rest of the text is dropped.
    if (screen.textColumn > kScreenColumns) {
      if (screen.textRow >= kScreenRows) return;  // the screen never scrolls
      ++screen.textRow;
      screen.textColumn = 1;
    }
    // Characters off the page are skipped but still advance the column, so text starting left of
    // column 1 shows its later part in the right place.
    bool onPage = screen.textRow >= 1 && screen.textRow <= kScreenRows && screen.textColumn >= 1;
    if (onPage) {
      page[cellIndex(screen.textRow, screen.textColumn)] =
          Cell{static_cast<std::uint8_t>(ch), foreground, background};
    }
    ++screen.textColumn;
  }
}

void writeAt(Screen& screen, int row, int column, std::string_view text) {
  moveTo(screen, row, column);
  writeText(screen, text);
}

void clearScreen(Screen& screen) {
  Cell blank{' ', static_cast<std::uint8_t>(screen.drawForeground & 31),
             static_cast<std::uint8_t>(screen.drawBackground & 15)};
  activePage(screen).fill(blank);
  moveTo(screen, 1, 1);
}

void drawWindowFrame(Screen& screen) {
  const ScreenWindow& w = screen.window;
  int left = roundColumn(w.left);
  int right = roundColumn(w.right);
  // kMenuWindow runs from 1 to 25, giving 25 - 1 - 1 = 23 pieces between the corners. The lower
  // bound of 0 keeps a very narrow window from turning a negative length into a huge size.
  std::string edge(static_cast<std::size_t>(std::max(right - left - 1, 0)), glyphs::kHorizontal);
  writeAt(screen, w.top, left, std::string(1, glyphs::kTopLeft) + edge + glyphs::kTopRight);
  for (int row = w.top + 1; row <= w.bottom - 1; ++row) {
    writeAt(screen, row, left, std::string(1, glyphs::kVertical));
  }
  for (int row = w.top + 1; row <= w.bottom - 1; ++row) {
    writeAt(screen, row, right, std::string(1, glyphs::kVertical));
  }
  writeAt(screen, w.bottom, left,
          std::string(1, glyphs::kBottomLeft) + edge + glyphs::kBottomRight);
  moveTo(screen, w.bottom, left);
}

void clearWindowInterior(Screen& screen) {
  const ScreenWindow& w = screen.window;
  int left = roundColumn(w.left);
  int right = roundColumn(w.right);
  // With no row between the borders nothing is blanked, and the position stays where it was.
  if (w.bottom - w.top < 2) return;
  std::string blanks(static_cast<std::size_t>(std::max(right - left - 1, 0)), ' ');
  for (int row = w.top + 1; row <= w.bottom - 1; ++row) writeAt(screen, row, left + 1, blanks);
  moveTo(screen, w.bottom - 1, left + 1);
}

DrawingState saveDrawingState(const Screen& screen) {
  // The order must match the members of DrawingState: swapping two of the ints would still compile
  // and restore wrong values.
  return DrawingState{screen.cursor,
                      screen.window,
                      screen.textRow,
                      screen.textColumn,
                      screen.hardwareCursorVisible,
                      screen.drawForeground,
                      screen.drawBackground,
                      screen.reverseHighlight,
                      screen.activePage};
}

void restoreDrawingState(Screen& screen, const DrawingState& state) {
  // Direct assignment can bring back a text position or selected pair that differs from the
  // ScreenCursor's, which moveTo and useNormalColours could not.
  screen.cursor = state.cursor;
  screen.window = state.window;
  screen.textRow = state.textRow;
  screen.textColumn = state.textColumn;
  screen.hardwareCursorVisible = state.hardwareCursorVisible;
  screen.drawForeground = state.drawForeground;
  screen.drawBackground = state.drawBackground;
  screen.reverseHighlight = state.reverseHighlight;
  screen.activePage = state.activePage;
}

}  // namespace quindle
