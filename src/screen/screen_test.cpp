/*
 * Checks the screen's drawing functions by calling them on an in-memory Screen and reading
 * characters, colours and the cursor back from it. Several tests first fill the pages with a
 * marker character, so a cell still holding the marker shows that nothing was written there. The
 * window tests set screen.window before drawing, the colour tests derive the accent colours before
 * selecting them, and the off-screen tests compare the visible page before and after the update
 * ends.
 */
#include "screen/screen.h"

#include <gtest/gtest.h>

#include "kit/fake_devices.h"
#include "views/title_picture.h"

namespace quindle {
namespace {

using testkit::cellsText;
using testkit::rowText;

struct ScreenTest : ::testing::Test {
  Screen screen;
  // Every page is filled, so a page other than the active one has known content too.
  void fill(char c) {
    for (auto& page : screen.pages) page.fill(Cell{static_cast<std::uint8_t>(c), 7, 0});
  }
  // Reads the page being written to. During an off-screen update that is not the page shown, so
  // those tests read visiblePage() instead.
  std::string text(int row, int first, int last) {
    return cellsText(screen.pages[screen.activePage], row, first, last);
  }
};

TEST_F(ScreenTest, MenuWindowFrameLeavesTheInteriorAndTheCursorAtBottomLeft) {
  fill('x');
  screen.window = kMenuWindow;
  drawWindowFrame(screen);
  // The window is 25 columns wide; less the two corners, that leaves 23 horizontal pieces. The
  // bytes are code page 437's double-line box characters.
  EXPECT_EQ(text(12, 1, 25), "\xC9" + std::string(23, '\xCD') + "\xBB");
  for (int row = 13; row <= 23; ++row) {
    EXPECT_EQ(text(row, 1, 1), "\xBA");
    EXPECT_EQ(text(row, 25, 25), "\xBA");
    EXPECT_EQ(text(row, 2, 24), std::string(23, 'x')) << "row " << row;
    EXPECT_EQ(text(row, 26, 26), "x");
  }
  EXPECT_EQ(text(24, 1, 25), "\xC8" + std::string(23, '\xCD') + "\xBC");
  EXPECT_EQ(text(11, 1, 25), std::string(25, 'x'));
  EXPECT_EQ(screen.cursor.row, 24);
  EXPECT_EQ(screen.cursor.column, 1);
  EXPECT_EQ(screen.cursor.cursorVisible, false);
}

TEST_F(ScreenTest, BlankingTheInteriorKeepsTheFrame) {
  fill('x');
  screen.window = kMenuWindow;
  drawWindowFrame(screen);
  clearWindowInterior(screen);
  for (int row = 13; row <= 23; ++row) {
    EXPECT_EQ(text(row, 1, 25), "\xBA" + std::string(23, ' ') + "\xBA");
  }
  EXPECT_EQ(text(12, 1, 1), "\xC9");
  EXPECT_EQ(text(24, 25, 25), "\xBC");
  // Row 23 is the last one blanked, and the cursor stays at its first interior cell, not after the
  // last blank.
  EXPECT_EQ(screen.cursor.row, 23);
  EXPECT_EQ(screen.cursor.column, 2);
  EXPECT_EQ(screen.cursor.cursorVisible, false);
}

TEST_F(ScreenTest, WindowWithoutInteriorWritesNothing) {
  fill('x');
  // Rows 5 and 6 are the window's two edges with no row between them, so clearing must do nothing
  // rather than blank an edge.
  screen.window = ScreenWindow{1, 10, 5, 6};
  clearWindowInterior(screen);
  EXPECT_EQ(text(5, 1, 10), std::string(10, 'x'));
  EXPECT_EQ(text(6, 1, 10), std::string(10, 'x'));
}

// One case: the display type and highlight flag going in, then the colours expected once the
// accent is selected.
struct AccentCase {
  int displayType;
  int reverseHighlight;
  int foreground;
  int background;
};

TEST_F(ScreenTest, AccentColoursFollowTheDisplayType) {
  // Configured foreground 7 on background 1.
  const AccentCase cases[] = {
      {1, 0, 7, 1},  {1, 1, 1, 7},   // type 1: normal, or swapped when highlighting
      {2, 0, 15, 1}, {2, 1, 15, 1},  // type 2: bright foreground whatever the flag
      {0, 0, 1, 7},  {0, 1, 1, 7},   // others: reverse video whatever the flag
      {5, 1, 1, 7},
  };
  for (const auto& c : cases) {
    screen.colours = ColourSettings{7, 1, c.displayType};
    // The accent colours are derived from the settings just assigned, so this has to follow every
    // change of screen.colours and precede useAccentColours.
    deriveAccentColours(screen.colours);
    screen.reverseHighlight = c.reverseHighlight != 0;
    useAccentColours(screen);
    EXPECT_EQ(screen.cursor.foreground, c.foreground) << c.displayType << "/" << c.reverseHighlight;
    EXPECT_EQ(screen.cursor.background, c.background) << c.displayType << "/" << c.reverseHighlight;
    // The cursor's colours must also reach the cell written, not just the cursor.
    writeAt(screen, 1, 1, "a");
    EXPECT_EQ(screen.pages[0][0].foreground, c.foreground);
    // Going back to normal must give 7 on 1 in each case, even where the accent had swapped the
    // two.
    useNormalColours(screen);
    EXPECT_EQ(screen.cursor.foreground, 7);
    EXPECT_EQ(screen.cursor.background, 1);
  }
}

TEST_F(ScreenTest, BrightAccentOfABrightForegroundBlinks) {
  // Type 2 adds 8 for brightness: 7 becomes 15 in the test above, but 9 is already bright and
  // becomes 17, which is 16 for blinking plus colour 1.
  screen.colours = ColourSettings{9, 0, 2};
  deriveAccentColours(screen.colours);
  useAccentColours(screen);
  writeAt(screen, 1, 1, "a");
  EXPECT_EQ(screen.pages[0][0].foreground, 17);  // shown as colour 1, blinking
}

TEST_F(ScreenTest, OffscreenUpdateShowsNothingUntilItEndsThenAllAtOnce) {
  fill(' ');
  writeAt(screen, 1, 1, "old");
  beginOffscreenUpdate(screen);
  writeAt(screen, 2, 1, "rebuilt");
  writeAt(screen, 10, 7, "10:30:01");  // the clock ticking meanwhile
  // The text went to the hidden page, so row 2 of the shown page is still blank.
  EXPECT_EQ(rowText(visiblePage(screen), 2).substr(0, 7), "       ");
  EXPECT_EQ(rowText(visiblePage(screen), 1).substr(0, 3), "old") << "page 1 starts as a copy";
  endOffscreenUpdate(screen);
  EXPECT_EQ(screen.activePage, 0);
  EXPECT_EQ(screen.visiblePage, 0);
  EXPECT_EQ(rowText(visiblePage(screen), 1).substr(0, 3), "old");
  EXPECT_EQ(rowText(visiblePage(screen), 2).substr(0, 7), "rebuilt");
  // Offset 6 in the row's text is column 7, where the time was written; it must survive the switch
  // back to page 0.
  EXPECT_EQ(rowText(visiblePage(screen), 10).substr(6, 8), "10:30:01");
}

TEST_F(ScreenTest, SecondBeginDiscardsWhatWasDrawnOffscreen) {
  fill(' ');
  beginOffscreenUpdate(screen);
  writeAt(screen, 3, 1, "lost");
  // Beginning again copies the visible page afresh, which overwrites the unfinished drawing.
  beginOffscreenUpdate(screen);
  endOffscreenUpdate(screen);
  EXPECT_EQ(rowText(visiblePage(screen), 3).substr(0, 4), "    ");
}

TEST_F(ScreenTest, ColumnsRoundHalvesToEven) {
  // Exact halves go to the even neighbour, so 2.5 gives 2 but 3.5 gives 4; other values go to the
  // nearest column.
  const std::pair<double, int> cases[] = {{2.5, 2}, {3.5, 4}, {2.4, 2},
                                          {2.6, 3}, {25, 25}, {0.5, 0}};
  for (auto [value, column] : cases) EXPECT_EQ(roundColumn(value), column) << value;
}

TEST_F(ScreenTest, WritingNeverScrollsPastTheBottomRightCell) {
  fill('.');
  // Only two cells remain from column 79, so "ab" is stored and "cd" dropped. "ab" staying on row
  // 25 rules out a scroll, and the untouched first cell rules out wrapping to the top.
  writeAt(screen, 25, 79, "abcd");
  EXPECT_EQ(text(25, 79, 80), "ab");
  EXPECT_EQ(text(1, 1, 1), ".");
  writeAt(screen, 24, 80, "yz");
  EXPECT_EQ(text(24, 80, 80), "y");
  EXPECT_EQ(text(25, 1, 1), "z") << "long text continues on the next row";
}

TEST_F(ScreenTest, TitlePictureStaysInsideTheMenuWindowInterior) {
  fill('x');
  drawTitlePicture(screen);
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      // The picture's rectangle is narrower than the window's interior, which spans columns 2-24.
      // Only cells outside the rectangle are compared, so the picture itself can change freely
      // within it.
      bool inside = row >= 13 && row <= 23 && column >= 7 && column <= 20;
      if (!inside) {
        EXPECT_EQ(text(row, column, column), "x") << row << "," << column;
      }
    }
  }
  EXPECT_EQ(screen.cursor.cursorVisible, false);
}

}  // namespace
}  // namespace quindle
