/*
 * Draws the screen frame, the soft-key line and the clock through a test world, then reads the
 * shown page back cell by cell. The fixture fixes the colour settings first, so the checks can
 * tell normal text (foreground 7) from accented text (15). The clock test depends on its order of
 * steps, since each refresh is judged against what the refresh before it wrote.
 */
#include "views/screen_frame.h"

#include <gtest/gtest.h>

#include "kit/test_world.h"
#include "program/program.h"

namespace quindle {
namespace {

using testkit::cellsText;

struct ScreenFrameTest : ::testing::Test {
  testkit::TestWorld world;
  Program& program = world.program;
  void SetUp() override {
    program.screen.colours = ColourSettings{7, 1, 2};
    deriveAccentColours(program.screen.colours);
  }
  const Page& page() { return world.shownPage(); }
};

TEST_F(ScreenFrameTest, JunctionsReplaceTheLinesUnderThem) {
  drawScreenFrame(memoryListView(program));
  const struct {
    int row;
    int column;
    const char* glyph;
  } cells[] = {{9, 22, "\xCA"}, {1, 22, "\xCB"},  {12, 44, "\xBC"}, {9, 1, "\xCC"},
               {9, 42, "\xB9"}, {10, 15, "\xBA"}, {11, 28, "\xCA"}, {24, 80, "\xBC"},
               {1, 80, "\xBB"}, {13, 62, "\xB3"}, {24, 26, "\xC8"}};
  // The same column serves as first and last, so one cell is read and a glyph one place off fails.
  for (const auto& c : cells) {
    EXPECT_EQ(cellsText(page(), c.row, c.column, c.column), c.glyph) << c.row << "," << c.column;
  }
  EXPECT_EQ(cellsText(page(), 2, 8, 14), "RECEIVE");
  EXPECT_EQ(cellsText(page(), 6, 8, 15), "TRANSMIT");
  EXPECT_EQ(cellsText(page(), 10, 2, 5), "Time");
  EXPECT_EQ(page()[cellIndex(10, 2)].foreground, 7) << "labels of the clock line in normal colours";
  EXPECT_EQ(page()[cellIndex(9, 22)].foreground, 15) << "the frame in accent colours";
}

// Labels are packed with one blank between them, so a shorter label moves those after it to the
// left: with "6)n/a" and "7)n/a" in mode 1, "8)Shell" starts at column 52 instead of 55. For mode
// 1 the table lists F5 onwards.
TEST_F(ScreenFrameTest, SoftKeyLineInBothDisplayModes) {
  const struct {
    int displayMode;
    std::vector<std::pair<int, std::string>> labels;  // column, text
  } cases[] = {
      {0,
       {{1, "1)Select"},
        {10, "2)Freq"},
        {17, "3)Mode"},
        {24, "4)Incrmt"},
        {33, "5)Copy"},
        {40, "6)Files"},
        {48, "7)Scan"},
        {55, "8)Shell"},
        {63, "9)Display"},
        {73, "10)Quit"}}},
      {1,
       {{33, "5)Copy"},
        {40, "6)n/a"},
        {46, "7)n/a"},
        {52, "8)Shell"},
        {60, "9)Display"},
        {70, "10)Quit"}}},
  };
  for (const auto& c : cases) {
    program.screen.displayMode = testkit::displayModeOf(c.displayMode);
    drawSoftKeyLine(program.screen);
    for (const auto& [column, text] : c.labels) {
      EXPECT_EQ(cellsText(page(), 25, column, column + static_cast<int>(text.size()) - 1), text)
          << "mode " << c.displayMode;
    }
    EXPECT_EQ(page()[cellIndex(25, 1)].foreground, 15) << "the number in accent colours";
    EXPECT_EQ(page()[cellIndex(25, 3)].foreground, 7) << "the label in normal colours";
  }
}

TEST_F(ScreenFrameTest, ClockWritesOnlyWhatChangedAndPutsTheCursorBack) {
  Screen& screen = program.screen;
  refreshClock(program);
  EXPECT_EQ(cellsText(page(), 10, 7, 14), "10:30:00");
  EXPECT_EQ(cellsText(page(), 10, 34, 41), "12-22-26") << "the first refresh writes the date too";

  // An entry in progress: accent colours, cursor shown at row 14.
  useAccentColours(screen);
  screen.cursor.row = 14;
  screen.cursor.column = 9;
  positionCursorShown(screen);
  writeAt(screen, 10, 34, "xxxxxxxx");  // stands for a date written by another hand
  // The write to row 10 moved the writing position, so it is put back to the entry before the
  // refresh that must preserve it.
  moveTo(screen, 14, 9);
  positionCursorShown(screen);
  world.clock.advanceBy(kMicrosPerSecond);
  refreshClock(program);
  EXPECT_EQ(cellsText(page(), 10, 7, 14), "10:30:01");
  EXPECT_EQ(cellsText(page(), 10, 34, 41), "xxxxxxxx") << "the date did not change";
  EXPECT_EQ(world.console.cursor, (CursorPlace{14, 9, true}));
  // Written without a position of its own, so the digit lands at row 14, column 9 only if the
  // refresh restored the place as well as the colours.
  writeText(screen, "7");
  EXPECT_EQ(page()[cellIndex(14, 9)].foreground, 15) << "typing goes on in the entry's colours";

  screen.displayMode = DisplayMode::fullList;
  // The clock has not advanced since the last refresh, so without this the time would count as
  // unchanged and not be written at its full-list place.
  forgetClockTexts(program.clockState);
  writeAt(screen, 10, 34, "        ");
  refreshClock(program);
  EXPECT_EQ(cellsText(page(), 9, 8, 15), "10:30:01");
  EXPECT_EQ(cellsText(page(), 10, 34, 41), "        ") << "no date in the full-list display mode";
}

}  // namespace
}  // namespace quindle
