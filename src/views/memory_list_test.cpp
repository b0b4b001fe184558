// The memory channel list panel: where entries stand in both display modes,
// the highlight of the current channel, the half toggle and moving the
// highlight.
#include "views/memory_list.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>

#include "kit/test_world.h"
#include "memfiles/memory_table.h"
#include "ops/main_screen.h"
#include "ops/memory_writes.h"
#include "program/program.h"
#include "views/screen_frame.h"

namespace quindle {
namespace {

using testkit::cellsText;
using testkit::TestWorld;

constexpr std::uint8_t kNormalForeground = 7;  // the test world's colours: 7 on 0,
constexpr std::uint8_t kAccentForeground = 0;  // accent in reverse video

// A record image that differs from every other index's.
std::string imageFor(int index) {
  // A record comes to 17 characters: two channel digits, the kind letter, a blank, a
  // nine-character frequency, another blank and the three-letter mode. The buffer therefore has
  // room to spare.
  char text[32];
  // The index itself is the middle group of the frequency, which keeps the records apart even
  // where the first group repeats: indices 0 and 29 both begin with 1, but go on with 000 and 029.
  std::snprintf(text, sizeof text, "%02d%c %2d.%03d.00 USB", channelOfIndex(index),
                kindLetterOf(index), 1 + index % 29, index);
  return text;
}

struct Place {
  int row;
  int column;
};

// The fixture gives every entry its own text and covers the screen with 'x', so a test can tell a
// drawn cell from an untouched one and one entry from another.
struct MemoryListTest : ::testing::Test {
  TestWorld world;
  Program& program = world.program;
  Screen& screen = world.screen();

  MemoryListTest() {
    for (int i = 0; i < kMemoryEntries; ++i)
      setEntry(program.memory, i, entryOfRecord(i, imageFor(i)));
    fillScreen('x');
  }
  void fillScreen(char c) {
    // All pages are filled, not just the one shown, because drawing may go to another page during
    // an off-screen update.
    for (auto& page : screen.pages) page.fill(Cell{static_cast<std::uint8_t>(c), 7, 0});
  }
  // Sets state only and draws nothing, so a test has to draw afterwards. The channel goes back to
  // 0 when it is not given.
  void show(int displayMode, int half, int channel = 0) {
    screen.displayMode = testkit::displayModeOf(displayMode);
    program.memoryList.half = half;
    program.rig.memoryChannel = channel;
  }
  // The place is read back from the cursor, so asking for it moves the cursor. On an index without
  // a place the expectation fails and the returned place is just where the cursor stood.
  Place placeOf(int index) {
    EXPECT_TRUE(locateMemoryEntry(program.screen, program.memoryList, index)) << index;
    return Place{screen.cursor.row, screen.cursor.column};
  }
  int width() const { return screen.displayMode == DisplayMode::fullList ? 15 : 17; }
  std::string textOf(int index) {
    const MemoryEntry& e = entryAt(program.memory, index);
    return screen.displayMode == DisplayMode::fullList ? memoryShortForm(index, e)
                                                       : memoryEntryText(index, e);
  }
  std::string shownAt(Place p) {
    return cellsText(world.shownPage(), p.row, p.column, p.column + width() - 1);
  }
  std::uint8_t foregroundAt(Place p) {
    return world.shownPage()[static_cast<std::size_t>(cellIndex(p.row, p.column))].foreground;
  }
  // Indices whose text stands at their place, split by colour; fails for
  // any other cell that is not 'x' any more.
  void expectDrawn(const std::set<int>& plain, const std::set<int>& highlighted,
                   const std::string& what) {
    // Works on a copy of the page. Each expected entry is checked and then painted over with 'x'
    // in the copy, so whatever is not 'x' at the end was drawn where nothing should have been.
    Page expected = world.shownPage();
    for (int index = 0; index < kMemoryEntries; ++index) {
      // An entry that is off screen has no place, and placeOf would report a failure for it.
      if (!memoryIndexShown(program.screen, program.memoryList, index)) continue;
      const bool isPlain = plain.count(index) > 0;
      const bool isHighlighted = highlighted.count(index) > 0;
      Place p = placeOf(index);
      if (isPlain || isHighlighted) {
        EXPECT_EQ(shownAt(p), textOf(index)) << what << ": index " << index;
        EXPECT_EQ(foregroundAt(p), isHighlighted ? kAccentForeground : kNormalForeground)
            << what << ": index " << index;
        for (int column = p.column; column < p.column + width(); ++column) {
          expected[static_cast<std::size_t>(cellIndex(p.row, column))] = Cell{'x', 7, 0};
        }
      }
    }
    // Glyphs alone are compared here; the colours were checked above, at the first cell of each
    // expected entry.
    for (int row = 1; row <= kScreenRows; ++row) {
      EXPECT_EQ(cellsText(expected, row, 1, 80), std::string(80, 'x'))
          << what << ": nothing else drawn on row " << row;
    }
  }
};

TEST_F(MemoryListTest, EntriesStandAtTheirPlacesInBothDisplayModes) {
  struct Case {
    int displayMode;
    int half;
    int index;
    int row;
    int column;
  };
  // In the normal mode the first column holds 11 entries on rows 13-23 and the other two 22 each
  // on rows 2-23, which makes 55. In the full list the first column holds 14 on rows 11-24 and the
  // other four 24 each, which makes 110. So index 90 is the 36th of its half, 35 - 33 = 2 rows
  // below row 2 in the third column, on row 4. The last case has half 1 to show that the full list
  // ignores it.
  const Case cases[] = {
      {0, 0, 0, 13, 27}, {0, 0, 10, 23, 27},  {0, 0, 11, 2, 45},  {0, 0, 32, 23, 45},
      {0, 0, 33, 2, 63}, {0, 0, 54, 23, 63},  {0, 1, 55, 13, 27}, {0, 1, 65, 23, 27},
      {0, 1, 66, 2, 45}, {0, 1, 90, 4, 63},   {0, 1, 91, 5, 63},  {0, 1, 109, 23, 63},
      {1, 0, 0, 11, 1},  {1, 0, 13, 24, 1},   {1, 0, 14, 1, 17},  {1, 0, 37, 24, 17},
      {1, 0, 38, 1, 33}, {1, 0, 61, 24, 33},  {1, 0, 62, 1, 49},  {1, 0, 85, 24, 49},
      {1, 0, 86, 1, 65}, {1, 1, 109, 24, 65},
  };
  for (const Case& c : cases) {
    show(c.displayMode, c.half);
    fillScreen('x');
    if (c.displayMode == 0) {
      redrawMemoryList(program);
    } else {
      drawFullMemoryList(memoryListView(program));
    }
    Place p = placeOf(c.index);
    EXPECT_EQ(p.row, c.row) << "index " << c.index;
    EXPECT_EQ(p.column, c.column) << "index " << c.index;
    EXPECT_EQ(screen.cursor.cursorVisible, false);
    EXPECT_EQ(shownAt(p), textOf(c.index)) << "index " << c.index;
  }
  // Nothing has a place outside the table, nor in the half not shown.
  show(0, 0);
  // Indices 55 and 109 exist but belong to the other half, while -1 and 110 are just outside the
  // table. The cursor is parked at 3, 3 each time so that a refused index can be seen to leave it
  // there.
  for (int index : {-1, 55, 109, 110}) {
    moveTo(screen, 3, 3);
    EXPECT_FALSE(locateMemoryEntry(program.screen, program.memoryList, index)) << index;
    EXPECT_EQ(screen.cursor.row, 3) << "not moved";
  }
  // The full list has places for 55 and 109, so only the indices outside the table are refused.
  show(1, 0);
  for (int index : {-1, 110})
    EXPECT_FALSE(locateMemoryEntry(program.screen, program.memoryList, index)) << index;
}

TEST_F(MemoryListTest, EachListDrawsItsEntriesAndHighlightsTheCurrentChannel) {
  struct Case {
    const char* what;
    int displayMode;
    int half;
    const char* channel;
    std::set<int> highlighted;
  };
  // Channels below 90 have one index each and 90-99 have two, so channel 95 stands at 90 + 2 * 5 =
  // 100 and at 101. A channel outside the half shown leaves every entry plain.
  const Case cases[] = {
      {"channel 95, second half", 0, 1, "95", {100, 101}},
      {"channel 95, first half", 0, 0, "95", {}},
      {"channel 95, full list", 1, 0, "95", {100, 101}},
      {"channel 12, first half", 0, 0, "12", {12}},
      {"channel 12, second half", 0, 1, "12", {}},
      {"channel 99, full list", 1, 0, "99", {108, 109}},
      {"channel 00, full list", 1, 0, "00", {0}},
  };
  for (const Case& c : cases) {
    show(c.displayMode, c.half, std::stoi(c.channel));
    fillScreen('x');
    // The timer is started for each case, since otherwise finding it stopped after the drawing
    // would prove nothing.
    program.events.startTimer(1, [] {});
    if (c.displayMode == 0) {
      redrawMemoryList(program);
      EXPECT_FALSE(program.events.timerRunning()) << c.what << ": clock stopped";
    } else {
      // The normal colours are set before the full list is drawn, as drawFullListFrame does.
      useNormalColours(screen);
      drawFullMemoryList(memoryListView(program));
    }
    std::set<int> plain;
    for (int index = 0; index < kMemoryEntries; ++index) {
      if (memoryIndexShown(program.screen, program.memoryList, index) &&
          !c.highlighted.count(index))
        plain.insert(index);
    }
    // A highlighted index that was not on screen would push the sum above the number shown, to 57
    // instead of 55 for a pair, so this also checks the case table itself.
    EXPECT_EQ(plain.size() + c.highlighted.size(), c.displayMode == 1 ? 110u : 55u) << c.what;
    expectDrawn(plain, c.highlighted, c.what);
    // A highlight must not leak into later drawing, so the accent state has to be gone when the
    // list is done.
    EXPECT_EQ(screen.reverseHighlight, false) << c.what;
    EXPECT_EQ(screen.cursor.foreground, kNormalForeground) << c.what;
  }
}

TEST_F(MemoryListTest, AGarbledChannelLeavesTheHighlightWhereItWas) {
  show(0, 0, 12);
  // This first drawing reads channel 12 as a good one and so stores it; the garbled values after
  // it fall back on that. 100 is the first number past the valid range.
  redrawMemoryList(program);
  for (int garbled : {-1, 100, 123}) {
    program.rig.memoryChannel = garbled;
    fillScreen('x');
    redrawMemoryList(program);
    std::set<int> plain;
    for (int index = 0; index < 55; ++index) {
      if (index != 12) plain.insert(index);
    }
    expectDrawn(plain, {12}, "channel " + std::to_string(garbled));
  }
  // Channels outside 00-99 given to the highlight move are not drawn.
  fillScreen('x');
  // The page was refilled, so an attempt to draw either end of the move would show up as a cell
  // that is not 'x'.
  moveMemoryHighlight(memoryListView(program), -1, 100);
  expectDrawn({}, {}, "move from -1 to 100");
}

TEST_F(MemoryListTest, PgUpSwitchesHalvesInTheNormalDisplayModeOnly) {
  show(0, 0, 95);
  redrawMemoryList(program);
  // A copy, because the shown page is redrawn before the comparison.
  const Page firstHalf = world.shownPage();

  toggleMemoryListHalf(memoryListView(program));
  EXPECT_EQ(program.memoryList.half, 1);
  EXPECT_EQ(screen.activePage, 0) << "the update has ended";
  EXPECT_EQ(shownAt(Place{13, 27}), imageFor(55));
  // Index 100 is 45 places into its half. The first two columns take 33 of them, which leaves 12
  // rows below row 2 in the third column: row 14.
  EXPECT_EQ(shownAt(Place{14, 63}), imageFor(100));
  EXPECT_EQ(foregroundAt(Place{14, 63}), kAccentForeground);

  toggleMemoryListHalf(memoryListView(program));
  EXPECT_EQ(program.memoryList.half, 0);
  EXPECT_EQ(world.shownPage(), firstHalf) << "twice is back to the first half";

  show(1, 0, 95);
  drawFullMemoryList(memoryListView(program));
  const Page full = world.shownPage();
  toggleMemoryListHalf(memoryListView(program));
  EXPECT_EQ(program.memoryList.half, 0);
  // Comparing whole pages covers colours as well as glyphs, so even a redraw that moved only the
  // highlight would be noticed.
  EXPECT_EQ(world.shownPage(), full);
}

TEST_F(MemoryListTest, MovingTheHighlightDrawsOnlyWhatIsOnScreen) {
  struct Case {
    const char* what;
    int displayMode;
    int half;
    int from;
    int to;
    std::set<int> plain;
    std::set<int> highlighted;
  };
  // The old channel is expected plain and the new one highlighted, each only if on screen. Moving
  // 20 onto itself must end highlighted, so the plain drawing may not come last. The transceiver's
  // channel is 0 throughout, so these highlights come from the arguments alone.
  const Case cases[] = {
      {"12 to 70, first half", 0, 0, 12, 70, {12}, {}},
      {"12 to 70, second half", 0, 1, 12, 70, {}, {70}},
      {"95 to 90, second half", 0, 1, 95, 90, {100, 101}, {90, 91}},
      {"95 to 3, first half", 0, 0, 95, 3, {}, {3}},
      {"3 to 99, full list", 1, 0, 3, 99, {3}, {108, 109}},
      {"onto itself", 0, 0, 20, 20, {}, {20}},
  };
  for (const Case& c : cases) {
    show(c.displayMode, c.half);
    fillScreen('x');
    moveMemoryHighlight(memoryListView(program), c.from, c.to);
    expectDrawn(c.plain, c.highlighted, c.what);
    EXPECT_EQ(screen.reverseHighlight, false) << c.what;
    EXPECT_EQ(screen.cursor.foreground, kNormalForeground) << c.what;
  }
}

// Bytes in a memory file are data, never layout: a line end, a carriage
// return, a bell or an escape inside a record is drawn as its glyph in its own
// cell, and every other cell (the frame, the other entries) is as it would be.
TEST(MemoryListTextTest, ControlBytesFromTheFileAreGlyphsInTheirOwnCell) {
  struct Case {
    int displayMode;
    int row;  // where byte 9 of record 5 (file offset 93) is drawn
    int column;
  };
  // Entry 5 starts at row 18, column 27, and its ninth character falls on column 35. The short
  // form leaves out the kind letter, so there the same byte is the eighth character, on row 16,
  // column 8.
  const Case places[] = {{0, 18, 35}, {1, 16, 8}};
  for (char byte : {'\x0A', '\x0D', '\x07', '\x1B'}) {
    for (const Case& c : places) {
      SCOPED_TRACE(testing::Message()
                   << "byte " << int(byte) << ", display mode " << c.displayMode);
      // Each page comes from a new world, so two pages can differ only through the byte passed in.
      auto drawn = [&](char at93) {
        TestWorld w;
        for (int i = 0; i < kMemoryEntries; ++i)
          setEntry(w.program.memory, i, entryOfRecord(i, imageFor(i)));
        std::string record = imageFor(5);
        record[8] = at93;
        setEntry(w.program.memory, 5, entryOfRecord(5, record));
        w.screen().displayMode = testkit::displayModeOf(c.displayMode);
        // Channel 40 keeps the highlight away from entry 5.
        w.program.rig.memoryChannel = 40;
        beginOffscreenUpdate(w.screen());
        drawScreenFrame(memoryListView(w.program));
        endOffscreenUpdate(w.screen());
        return w.shownPage();
      };
      const Page withByte = drawn(byte);
      // The expected page is drawn with an ordinary digit in that position, and then just the
      // glyph of the one cell is exchanged. Colours and all other cells must therefore match
      // exactly.
      Page expected = drawn('5');
      expected[static_cast<std::size_t>(cellIndex(c.row, c.column))].glyph =
          static_cast<std::uint8_t>(byte);
      EXPECT_EQ(withByte, expected);
    }
  }
}

TEST(MemoryListTextTest, AFileNameWithControlBytesStaysInItsColumns) {
  TestWorld w;
  useNormalColours(w.screen());
  const Page before = w.shownPage();
  w.program.core.memoryFileName = "A\nB\rC.MRY";
  showMemoryFileName(w.program);
  const Page& after = w.shownPage();
  // Columns 16-27 are 12 cells: a leading blank, the nine characters of the name with its two
  // control bytes, and two blanks of padding.
  EXPECT_EQ(cellsText(after, 10, 16, 27), std::string(" A\nB\rC.MRY  "));
  for (int cell = 0; cell < kScreenRows * kScreenColumns; ++cell) {
    const bool nameCell = cell >= cellIndex(10, 16) && cell <= cellIndex(10, 27);
    if (!nameCell) {
      // An assertion stops at the first differing cell, where an expectation could report nearly
      // the whole screen.
      ASSERT_EQ(after[static_cast<std::size_t>(cell)], before[static_cast<std::size_t>(cell)])
          << cell;
    }
  }
}

}  // namespace
}  // namespace quindle
