// The operator's functions as a new user tries them: the real program in
// tmux against ts440sim, read back from the screen and the memory file.
#include <gtest/gtest.h>

#include "kit/e2e_start.h"
#include "kit/eventually.h"
#include "kit/quindle_e2e.h"

namespace quindle::testkit {
namespace {

TEST(OperationsE2e, SelectFreqIncrmtAndCopyAsTheOperatorSeesThem) {
  if (!tmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  QuindleE2e run(demoOptions());
  ASSERT_TRUE(run.started()) << run.failure();
  ASSERT_TRUE(reachMainScreen(run));

  // F1 B: the panels follow the radio to VFO B.
  run.sendKeys("F1");
  ASSERT_TRUE(run.waitForText("Source Selection", 5'000)) << run.screenText();
  run.typeText("B");
  ASSERT_TRUE(run.waitForText("TR  7.050.00 LSB VB", 5'000))
      << run.screenText() << run.simulatorLog();

  // F1 7: memory channel 07 is the source.
  run.sendKeys("F1");
  ASSERT_TRUE(run.waitForText("Source Selection", 5'000)) << run.screenText();
  run.typeText("7");
  run.sendKeys("Enter");
  EXPECT_TRUE(run.waitForCommand("MC007;", 5'000)) << run.simulatorLog();
  EXPECT_TRUE(eventually(
      [&] {
        // Row 2's first source line names the channel in its last columns.
        const std::string row = run.screen()[1];
        return row.find("TR ") != std::string::npos && row.find(" 07\u2551") != std::string::npos;
      },
      5'000))
      << run.screenText();

  // F2 A 14.2: VFO A is set, and its line shows it.
  run.sendKeys("F2");
  ASSERT_TRUE(run.waitForText("Source Frequency", 5'000)) << run.screenText();
  run.typeText("A");
  ASSERT_TRUE(run.waitForText("(KHz/MHz):", 5'000)) << run.screenText();
  run.typeText("14.2");
  run.sendKeys("Enter");
  EXPECT_TRUE(run.waitForCommand("fA00014200000;", 5'000)) << run.simulatorLog();
  EXPECT_TRUE(run.waitForText("14.200.00 USB VA", 5'000)) << run.screenText();

  // F4 120: the offset moves to +0120 in single steps.
  run.sendKeys("F4");
  ASSERT_TRUE(run.waitForText("Increment Tune", 5'000)) << run.screenText();
  run.typeText("120");
  run.sendKeys("Enter");
  EXPECT_TRUE(run.waitForText("Increment  0.12K", 5'000)) << run.screenText();

  // F5 C A 5: VFO A is copied into memory 05, and the memory file follows.
  run.sendKeys("F5");
  ASSERT_TRUE(run.waitForText("Source Copy", 5'000)) << run.screenText();
  run.typeText("C");
  ASSERT_TRUE(run.waitForText("From (ABM##):", 5'000)) << run.screenText();
  run.typeText("A");
  ASSERT_TRUE(run.waitForText("To (ABM##):", 5'000)) << run.screenText();
  run.typeText("5");
  run.sendKeys("Enter");
  EXPECT_TRUE(eventually(
      [&] { return run.directory().read("DEMO.MRY").substr(5 * 17, 17) == "05f 14.200.00 USB"; },
      5'000))
      << run.directory().read("DEMO.MRY").substr(5 * 17, 17) << "\n"
      << run.simulatorLog();
  // The file is written before the operation has ended; a key pressed before
  // the main loop takes the keys back is dropped, so Quit waits for the
  // soft-key line of the main screen.
  ASSERT_TRUE(run.waitForText("1)Select 2)Freq", 5'000)) << run.screenText();

  run.sendKeys("F10");
  EXPECT_TRUE(run.session().waitForExit(5'000)) << run.screenText();
}

// A desktop that keeps F1 and F10 to itself: the digits of the soft-key line
// reach the same functions, and Esc backs out of a menu and its questions.
TEST(OperationsE2e, DigitsStandInForTheFunctionKeysAndEscClosesMenus) {
  if (!tmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  QuindleE2e run(demoOptions());
  ASSERT_TRUE(run.started()) << run.failure();
  ASSERT_TRUE(reachMainScreen(run));
  const auto soFar = [&] { return run.screenText() + run.simulatorLog(); };

  // 2 A, then Esc in the frequency: the source menu again; Esc closes it.
  run.typeText("2");
  ASSERT_TRUE(run.waitForText("Source Frequency", 5'000)) << soFar();
  run.typeText("A");
  ASSERT_TRUE(run.waitForText("(KHz/MHz):", 5'000)) << soFar();
  run.typeText("14");
  run.sendKeys("Escape");
  ASSERT_TRUE(run.waitForText("Freq of (ABM##Q):", 5'000)) << soFar();
  run.sendKeys("Escape");
  ASSERT_TRUE(run.waitForText("1)Select 2)Freq", 5'000)) << soFar();

  // 1: Select, whose choices row 25 shows; Esc closes it.
  run.typeText("1");
  ASSERT_TRUE(run.waitForText("1)VFO A", 5'000)) << soFar();
  run.sendKeys("Escape");
  ASSERT_TRUE(run.waitForText("1)Select 2)Freq", 5'000)) << soFar();

  // 0: Quit.
  run.typeText("0");
  EXPECT_TRUE(run.session().waitForExit(5'000)) << soFar();
}

}  // namespace
}  // namespace quindle::testkit
