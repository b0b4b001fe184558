// The SCAN menu as an operator uses it: the real program in tmux against
// ts440sim, a scan group edited into scanmems.def and a channel locked out.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "kit/e2e_start.h"
#include "kit/eventually.h"
#include "kit/quindle_e2e.h"

namespace quindle::testkit {
namespace {

TEST(ScanE2e, AGroupEditedIntoTheScanFileAndAChannelLockedOut) {
  if (!tmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  QuindleE2e run(demoOptions());
  ASSERT_TRUE(run.started()) << run.failure();
  ASSERT_TRUE(reachMainScreen(run));
  // Taken before any menu opens, as the reference for the channel 02 mark compared near the end.
  const std::string memoryBefore = run.directory().read("DEMO.MRY");

  // F7 M: group 0 becomes channels 03-05, unlocked (a new file's blank lock
  // turns to L, then to U).
  run.sendKeys("F7");
  ASSERT_TRUE(run.waitForText("Choose (GRBMATQ):", 5'000)) << run.screenText();
  run.typeText("M");
  ASSERT_TRUE(run.waitForText("Edit Groups", 5'000)) << run.screenText();
  // One pass through the group editor: pick group 0, pick a field by its letter, then type a value
  // if there is one. Each key waits for its prompt, so none is typed ahead of the question it
  // answers. An empty value, as with "L", sends the letter alone.
  auto edit = [&](const char* field, const char* value) {
    ASSERT_TRUE(run.waitForText("Group #:", 5'000)) << run.screenText();
    run.typeText("0");
    ASSERT_TRUE(run.waitForText("L)ck,B)gn,E)nd,D)ly:", 5'000)) << run.screenText();
    run.typeText(field);
    if (value[0] != '\0') {
      // The value prompt follows from the letter: "B" waits for "Bgn 0:", any other field with a
      // value for "End 0:".
      ASSERT_TRUE(run.waitForText(std::string(field[0] == 'B' ? "Bgn" : "End") + " 0:", 5'000))
          << run.screenText();
      run.typeText(value);
      run.sendKeys("Enter");
    }
  };
  edit("B", "3");
  edit("E", "5");
  edit("L", "");
  edit("L", "");
  ASSERT_TRUE(run.waitForText("Group #:", 5'000)) << run.screenText();
  EXPECT_TRUE(run.waitForText("0U   03     05", 5'000)) << run.screenText();
  run.typeText("Q");
  // The file holds 12 groups of 7 characters, hence 84. Waiting for the full size keeps the next
  // check from reading a file that is still being written.
  EXPECT_TRUE(eventually([&] { return run.directory().read("scanmems.def").size() == 84; }, 5'000));
  // Lock letter, first channel and last channel in two digits each, then two characters left blank
  // because no dwell was entered.
  EXPECT_EQ(run.directory().read("scanmems.def").substr(0, 7), "U0305  ");

  // T 2: channel 02 is read, its mark turned over and written back.
  ASSERT_TRUE(run.waitForText("Choose (GRBMATQ):", 5'000)) << run.screenText();
  run.typeText("T");
  ASSERT_TRUE(run.waitForText("Toggle ##:", 5'000)) << run.screenText();
  run.typeText("2");
  run.sendKeys("Enter");
  EXPECT_TRUE(run.waitForCommand("MR0002;", 5'000)) << run.simulatorLog();
  // Records are 17 characters long, so channel 02 starts at 2 * 17 = 34 and its mark is the fourth
  // character, at 37.
  const char markBefore = memoryBefore.at(2 * 17 + 3);
  // Only a difference is asked for, so the test holds whichever mark the demo file starts with.
  EXPECT_TRUE(eventually(
      [&] { return run.directory().read("DEMO.MRY").at(2 * 17 + 3) != markBefore; }, 5'000))
      << run.simulatorLog();

  ASSERT_TRUE(run.waitForText("Choose (GRBMATQ):", 5'000)) << run.screenText();
  run.typeText("Q");
  ASSERT_TRUE(run.waitForText("7)Scan", 5'000)) << run.screenText();
  run.sendKeys("F10");
  EXPECT_TRUE(run.session().waitForExit(5'000)) << run.screenText();
}

// The commands in the simulator's log, oldest first.
std::vector<std::string> loggedCommands(const QuindleE2e& run) {
  std::vector<std::string> commands;
  std::istringstream log(run.simulatorLog());
  std::string seconds, command;
  for (std::string line; std::getline(log, line);) {
    std::istringstream fields(line);
    // A line without both a time and a command adds nothing to the list.
    if (fields >> seconds >> command) commands.push_back(command);
  }
  return commands;
}

TEST(ScanE2e, AGroupScanStepsTheRadioRoundAndEscTwicePutsItBack) {
  if (!tmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  QuindleE2e run(demoOptions());
  ASSERT_TRUE(run.started()) << run.failure();
  // Group 0 over channels 05-07 (unlocked in the demo file), a short dwell.
  std::string scans = "U0507 1";
  for (int i = 1; i < 12; ++i) scans += "L000000";
  run.directory().write("scanmems.def", scans);
  ASSERT_TRUE(reachMainScreen(run));

  run.sendKeys("F7");
  ASSERT_TRUE(run.waitForText("Choose (GRBMATQ):", 5'000)) << run.screenText();
  run.typeText("G");
  ASSERT_TRUE(run.waitForText("Press [ESC] to pause scanning", 5'000)) << run.screenText();
  EXPECT_TRUE(eventually(
      [&] {
        const std::vector<std::string> c = loggedCommands(run);
        return std::count(c.begin(), c.end(), "mc005;") >= 2;
      },
      10'000))
      << run.simulatorLog();
  for (const char* channel : {"mc005;", "mc006;", "mc007;"}) {
    EXPECT_TRUE(run.waitForCommand(channel, 1'000)) << channel;
  }

  run.sendKeys("Escape");
  ASSERT_TRUE(run.waitForText("[Scanning paused]", 5'000)) << run.screenText();
  run.sendKeys("Escape");
  ASSERT_TRUE(run.waitForCommand("fn0;", 5'000)) << run.simulatorLog();
  // Back on the channel and the VFO it was on, then the set is asked where
  // it stands.
  const std::vector<std::string> putBack = {"mc000;", "fn0;", "if;"};
  EXPECT_TRUE(eventually(
      [&] {
        const std::vector<std::string> c = loggedCommands(run);
        return std::search(c.begin(), c.end(), putBack.begin(), putBack.end()) != c.end();
      },
      5'000))
      << "back on the channel and the VFO it was on\n"
      << run.simulatorLog();

  ASSERT_TRUE(run.waitForText("Choose (GRBMATQ):", 5'000)) << run.screenText();
  run.typeText("Q");
  ASSERT_TRUE(run.waitForText("7)Scan", 5'000)) << run.screenText();
  run.sendKeys("F10");
  EXPECT_TRUE(run.session().waitForExit(5'000)) << run.screenText();
}

}  // namespace
}  // namespace quindle::testkit
