// The whole main screen, cell for cell, against text fixtures kept in
// tests/golden (glyphs as Unicode, one line a row). The fixtures are written
// anew when QUINDLE_UPDATE_GOLDEN is set; a change to them is then reviewed
// like any other change.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "core/startup.h"
#include "kit/golden_files.h"
#include "kit/radio_world.h"
#include "program/program.h"

namespace quindle {
namespace {

using testkit::fileContents;
using testkit::pageAsText;

using testkit::RadioWorld;

void compareWithFixture(const Page& page, const std::string& name) {
  std::string path = std::string(QUINDLE_SOURCE_DIR) + "/tests/golden/" + name;
  std::string shown = pageAsText(page);
  if (std::getenv("QUINDLE_UPDATE_GOLDEN") != nullptr) {
    std::ofstream(path, std::ios::binary) << shown;
  }
  std::string expected = fileContents(path);
  ASSERT_FALSE(expected.empty()) << "no fixture " << path;
  std::istringstream wantRows(expected);
  std::istringstream shownRows(shown);
  std::string want;
  std::string got;
  for (int row = 1; std::getline(wantRows, want) && std::getline(shownRows, got); ++row) {
    EXPECT_EQ(got, want) << name << " row " << row;
  }
}

// The sample memory file, a rig on memory channel 95 (a split channel) with
// VFO A and B in use as the sample's channels suggest.
sim::RadioState goldenState() {
  sim::RadioState s = sim::defaultStartState();
  s.function = 2;
  s.channel = 95;
  s.vfo[0] = {14'074'000, 2};
  s.vfo[1] = {7'074'000, 1};
  return s;
}

struct MainScreenGoldenTest : ::testing::Test {
  RadioWorld w{goldenState()};
  void SetUp() override {
    std::string memory = fileContents(std::string(QUINDLE_SOURCE_DIR) + "/sim/samples/DEMO.MRY");
    ASSERT_EQ(memory.size(), 1870u);
    std::string error;
    sim::RadioState s = goldenState();
    ASSERT_TRUE(sim::loadMemoryImage(memory, s, error)) << error;
    w.radio.setState(s);
    w.writeFiles(memory);
    w.world.keyboard.type(keys::character(' '), kMicrosPerSecond);
  }
  const Page& runUntil(Micros end) {
    w.world.waiter.setTimeLimit(end);
    EXPECT_THROW(runProgram(w.program), testkit::WorldStalled);
    return w.world.shownPage();
  }
};

TEST_F(MainScreenGoldenTest, NormalDisplayMode) {
  const Page& page = runUntil(3 * kMicrosPerSecond);
  compareWithFixture(page, "main_normal.txt");
  // Highlighted: the receive and transmit source lines and RECEIVE (display
  // type 2: bright white on blue), and both halves of channel 95 in the list.
  for (auto [row, column] : {std::pair{2, 23}, {3, 23}, {2, 8}, {1, 1}}) {
    EXPECT_EQ(page[cellIndex(row, column)].foreground, 15) << row << "," << column;
    EXPECT_EQ(page[cellIndex(row, column)].background, 1) << row << "," << column;
  }
  for (auto [row, column] : {std::pair{5, 23}, {6, 8}, {10, 7}, {25, 3}}) {
    EXPECT_EQ(page[cellIndex(row, column)].foreground, 7) << row << "," << column;
  }
}

TEST_F(MainScreenGoldenTest, FullListDisplayMode) {
  w.world.keyboard.type(keys::function(9), 2 * kMicrosPerSecond);
  const Page& page = runUntil(4 * kMicrosPerSecond);
  compareWithFixture(page, "main_full_list.txt");
  EXPECT_EQ(page[cellIndex(1, 1)].foreground, 15) << "receive source highlighted";
  EXPECT_EQ(page[cellIndex(3, 1)].foreground, 7) << "VFO A not in use";
  // Both halves of channel 95 highlighted in the list, their neighbours not.
  EXPECT_EQ(page[cellIndex(15, 66)].foreground, 15);
  EXPECT_EQ(page[cellIndex(16, 66)].foreground, 15);
  EXPECT_EQ(page[cellIndex(14, 66)].foreground, 7);
  EXPECT_EQ(page[cellIndex(17, 66)].foreground, 7);
}

}  // namespace
}  // namespace quindle
