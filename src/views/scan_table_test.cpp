// One table of the scan definitions in the menu window: title, column
// labels and entries in their places, in the colours current when drawn.
#include "views/scan_table.h"

#include <gtest/gtest.h>

#include "kit/test_world.h"
#include "program/program.h"

namespace quindle {
namespace {

using testkit::cellsText;

struct ScanTableViewTest : ::testing::Test {
  testkit::TestWorld world;
  // Bound to the world's screen, so world has to be declared before it.
  Screen& screen = world.screen();
  ScanTable table;

  ScanTableViewTest() {
    screen.colours = ColourSettings{7, 1, 2};
    deriveAccentColours(screen.colours);
    // Every page is filled with x, so a cell that was blanked can be told from one that was never
    // touched.
    for (auto& page : screen.pages) page.fill(Cell{'x', 7, 1});
    for (int k = 0; k < kScanEntries; ++k) {
      const std::string d = std::to_string(k);
      // One lock character, then three fields of two. Entry 2 becomes "U021222" as a group: U, 02,
      // 12, 22; as a range it is "L324292": L, 32, 42, 92.
      table.groups[static_cast<std::size_t>(k)] = ScanEntry("U0" + d + "1" + d + "2" + d);
      table.ranges[static_cast<std::size_t>(k)] = ScanEntry("L3" + d + "4" + d + "9" + d);
    }
  }
  // Both columns are included: 2 to 24 gives 23 characters.
  std::string at(int row, int first, int last) {
    return cellsText(world.shownPage(), row, first, last);
  }
};

TEST_F(ScanTableViewTest, TitleLabelsAndEntriesStandInTheirColumns) {
  struct Case {
    ScanTableKind kind;
    bool editing;
    const char* title;
    const char* labels;  // row 14, columns 2-24
    const char* entry2;  // row 17, columns 3-23
  };
  const Case cases[] = {
      {ScanTableKind::groups, false, "Scan Groups", "Grp  Begin   End    Dly",
       "2U   02     12     22"},
      {ScanTableKind::groups, true, "Edit Groups", "Grp  Begin   End    Dly",
       "2U   02     12     22"},
      {ScanTableKind::ranges, false, "Scan Ranges", "Rng  Begin   End    Spd",
       "2L   32     42     92"},
      {ScanTableKind::ranges, true, "Edit Ranges", "Rng  Begin   End    Spd",
       "2L   32     42     92"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    // Set again for each case, so that none depends on the state the one before left. The page is
    // not refilled, so later cases draw over the previous table.
    screen.window = kMenuWindow;
    useAccentColours(screen);
    drawScanTable(screen, table, c.kind, c.editing);
    // The title starts in column 8, so six blanks stand before its 11 characters and six after: 23
    // in all.
    EXPECT_EQ(at(13, 2, 24), std::string("      ") + c.title + "      ");
    EXPECT_EQ(at(14, 2, 24), c.labels);
    EXPECT_EQ(at(17, 3, 23), c.entry2);
    EXPECT_EQ(at(15, 3, 4), c.kind == ScanTableKind::groups ? "0U" : "0L");
    // Row 20 holds entry 5, the last one.
    EXPECT_EQ(at(20, 22, 23), c.kind == ScanTableKind::groups ? "25" : "95");
    EXPECT_EQ(at(21, 2, 24), std::string(23, ' ')) << "the rest of the window blank";
    EXPECT_EQ(at(23, 2, 24), std::string(23, ' '));
    EXPECT_EQ(at(12, 1, 25), std::string(25, 'x')) << "the frame is not drawn";
    // The table is drawn in the accent colours set above, which shows that drawing does not choose
    // its own.
    EXPECT_EQ(world.shownPage()[cellIndex(13, 8)].foreground, screen.colours.accentForeground);
    EXPECT_FALSE(screen.hardwareCursorVisible);
    EXPECT_EQ(screen.window.top, kMenuWindow.top);
  }
}

TEST_F(ScanTableViewTest, TheWindowThatWasCurrentIsBlankedFirst) {
  screen.window = kStatusBox;
  useNormalColours(screen);
  drawScanTable(screen, table, ScanTableKind::groups, false);
  // The table writes nothing on row 5, so blanks here can come only from clearing the window that
  // was current.
  EXPECT_EQ(at(5, 2, 41), std::string(40, ' ')) << "inside the status box";
  EXPECT_EQ(at(5, 42, 43), "xx") << "its frame stays";
  EXPECT_EQ(at(13, 8, 18), "Scan Groups");
  EXPECT_EQ(screen.window.left, kMenuWindow.left);
  EXPECT_EQ(screen.window.bottom, kMenuWindow.bottom);
}

// Entry 0 has no characters and entry 1 has seven blanks; on screen both leave just their digit.
TEST_F(ScanTableViewTest, EmptyAndBlankFieldsLeaveTheirPlacesBlank) {
  table.groups[0] = ScanEntry("");
  table.groups[1] = ScanEntry("       ");
  drawScanTable(screen, table, ScanTableKind::groups, true);
  EXPECT_EQ(at(15, 2, 24), " 0" + std::string(21, ' '));
  EXPECT_EQ(at(16, 2, 24), " 1" + std::string(21, ' '));
}

}  // namespace
}  // namespace quindle
