/*
 * Draws the status panels into a test world's screen and compares the characters and colours of
 * the page then shown. The fixture fills the four source lines with fixed values and switches the
 * offsets off; draw() copies a case into the radio's state and runs a full draw between beginning
 * and ending the off-screen update. State set by a test before draw(), such as RIT, stays in force
 * unless the case has a field for it.
 */
#include "views/status_panels.h"

#include <gtest/gtest.h>

#include "kit/test_world.h"
#include "program/program.h"

namespace quindle {
namespace {

using testkit::cellsText;

// Three characters in place of the label and sixteen in place of the source line.
const std::string kRule19(19, '\xC4');

// The numbers are cast or compared in draw(): function 0 is VFO A, 1 VFO B, 2 memory; currentVfo 1
// is VFO B; displayMode 1 is the full list.
struct PanelCase {
  const char* what;
  int function;
  int split;
  int currentVfo;
  const char* channel;
  int transmitting;
  int displayMode;
  std::vector<std::string> rows;  // from row 2 (normal) or row 1 (full list)
};

// `program` and `rig` refer into `world`, which therefore has to be declared before them.
struct StatusPanelsTest : ::testing::Test {
  testkit::TestWorld world;
  Program& program = world.program;
  RigStatus& rig = program.rig;

  void SetUp() override {
    // Foreground 7 is the normal colour; the accent colour derived from it is the 15 that the
    // highlight test looks for.
    program.screen.colours = ColourSettings{7, 1, 2};
    deriveAccentColours(program.screen.colours);
    resetRigStatus(rig);
    SourceShown* shown = program.panels.lines.shown;
    // A VFO has no channel number, and its line ends in "VA" or "VB" instead.
    shown[kSourceA] = SourceShown{14'250'000, Mode::usb, std::nullopt};  // "14.250.00 USB VA"
    shown[kSourceB] = SourceShown{7'050'000, Mode::lsb, std::nullopt};   // " 7.050.00 LSB VB"
    shown[kSourceM] = SourceShown{28'295'000, Mode::usb, 95};            // "28.295.00 USB 95"
    shown[kSourceMT] = SourceShown{28'395'000, Mode::usb, 95};           // "28.395.00 USB 95"
    rig.report.offsetHertz = 120;
    // Both flags need a value: left empty, the increment line would read "TR" instead of "No".
    rig.report.rit = false;
    rig.report.xit = false;
    rig.ritOn = 0;
    rig.xitOn = 0;
  }

  void draw(const PanelCase& c) {
    rig.function = static_cast<Function>(c.function);
    // Both split flags are set because the layout row follows the first and the exchange while
    // transmitting follows the second.
    rig.split = c.split;
    rig.report.split = c.split;
    rig.currentVfo = c.currentVfo == 1 ? Vfo::b : Vfo::a;
    rig.memoryChannel = std::stoi(c.channel);
    rig.transmitting = c.transmitting;
    program.screen.displayMode = testkit::displayModeOf(c.displayMode);
    // drawStatusPanels ends the update begun here; page() is read after that.
    beginOffscreenUpdate(program.screen);
    drawStatusPanels(program.screen, program.rig, program.panels);
  }
  const Page& page() { return world.shownPage(); }
};

TEST_F(StatusPanelsTest, SourceListFollowsTheSituationInBothDisplayModes) {
  // The order matters for the blank rows. The second case lists four sources and puts its
  // increment line in row 8; the third lists three and has to blank that row. Channel 95 is a
  // split channel and so brings a separate transmit line without `split`.
  const PanelCase cases[] = {
      {"VFO A, channel 12",
       0,
       0,
       0,
       "12",
       0,
       0,
       {"TR 14.250.00 USB VA", kRule19, "TR  7.050.00 LSB VB", "TR 28.295.00 USB 95", kRule19,
        "No Increment  0.12K", std::string(19, ' ')}},
      {"memory channel 95",
       2,
       0,
       0,
       "95",
       0,
       0,
       {"RX 28.295.00 USB 95", "TX 28.395.00 USB 95", kRule19, "TR 14.250.00 USB VA",
        "TR  7.050.00 LSB VB", kRule19, "No Increment  0.12K"}},
      {"VFO B, split, transmitting",
       1,
       1,
       1,
       "12",
       1,
       0,
       {"RX 14.250.00 USB VA", "TX  7.050.00 LSB VB", kRule19, "TR 28.295.00 USB 95", kRule19,
        "No Increment  0.12K", std::string(19, ' ')}},
      {"VFO A, split, full list",
       0,
       1,
       0,
       "12",
       0,
       1,
       {"VA 14.250.00rUS", "VB  7.050.00tLS", "95 28.295.00 US", "No INCR   0.12K",
        std::string(15, ' ')}},
      {"memory channel 95, full list",
       2,
       0,
       0,
       "95",
       0,
       1,
       {"95 28.295.00rUS", "95 28.395.00tUS", "VA 14.250.00 US", "VB  7.050.00 LS",
        "No INCR   0.12K"}},
  };
  for (const PanelCase& c : cases) {
    SCOPED_TRACE(c.what);
    draw(c);
    bool full = c.displayMode == 1;
    int firstRow = full ? 1 : 2;
    // The source list starts at column 23 in normal mode and at column 1 in the full list.
    int column = full ? 1 : 23;
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
      int row = firstRow + static_cast<int>(i);
      EXPECT_EQ(cellsText(page(), row, column, column + static_cast<int>(c.rows[i].size()) - 1),
                c.rows[i])
          << "row " << row;
    }
  }
}

TEST_F(StatusPanelsTest, ActiveSourcesAndTheLivePanelAreHighlighted) {
  // No rows are given, since the test reads single cells. Column 8 of rows 2 and 6 lies within the
  // RECEIVE and TRANSMIT labels.
  draw({"VFO A", 0, 0, 0, "12", 0, 0, {}});
  EXPECT_EQ(page()[cellIndex(2, 23)].foreground, 15) << "line A in accent colours";
  EXPECT_EQ(page()[cellIndex(4, 23)].foreground, 7) << "line B in normal colours";
  EXPECT_EQ(page()[cellIndex(2, 8)].foreground, 15) << "RECEIVE highlighted";
  EXPECT_EQ(page()[cellIndex(6, 8)].foreground, 7);
  EXPECT_EQ(cellsText(page(), 3, 5, 17), "14.250.00 USB");

  // With split the transmit panel takes VFO B, the transmit source, rather than repeating the
  // receive line.
  draw({"VFO B, split, transmitting", 1, 1, 1, "12", 1, 0, {}});
  EXPECT_EQ(page()[cellIndex(6, 8)].foreground, 15) << "TRANSMIT highlighted";
  EXPECT_EQ(page()[cellIndex(2, 8)].foreground, 7);
  EXPECT_EQ(cellsText(page(), 7, 5, 17), " 7.050.00 LSB");
}

TEST_F(StatusPanelsTest, RitAppliesTheOffsetToTheReceivePanelOnly) {
  // ritOn moves the panel's frequency and its mark; report.rit decides the status on the increment
  // line. Both are set, as the test checks both.
  rig.ritOn = 1;
  rig.report.rit = true;
  draw({"VFO A", 0, 0, 0, "12", 0, 0, {}});
  // 14.250.00 plus 120 Hz; the mode after the frequency is untouched.
  EXPECT_EQ(cellsText(page(), 3, 5, 17), "14.250.12 USB");
  EXPECT_EQ(cellsText(page(), 4, 8, 15), "VA + RIT");
  EXPECT_EQ(cellsText(page(), 7, 5, 17), "14.250.00 USB");
  EXPECT_EQ(cellsText(page(), 7, 23, 41), "RX Increment  0.12K");
}

}  // namespace
}  // namespace quindle
