// The real program in tmux against ts440sim on a pseudo-terminal, read back
// from the screen as the operator sees it.
#include "kit/quindle_e2e.h"

#include <gtest/gtest.h>

namespace quindle::testkit {
namespace {

QuindleE2eOptions demoOptions() {
  QuindleE2eOptions options;
  options.binaryDirectory = QUINDLE_BINARY_DIR;
  options.sourceDirectory = QUINDLE_SOURCE_DIR;
  return options;
}

TEST(QuindleE2e, StartsShowsLivePanelsSwitchesDisplayAndQuitsCleanly) {
  if (!tmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  QuindleE2e run(demoOptions());
  ASSERT_TRUE(run.started()) << run.failure();

  ASSERT_TRUE(run.waitForText("Press any key to continue to run", 10'000)) << run.screenText();
  EXPECT_NE(run.screenText().find("Computer control for the Kenwood TS-440S"), std::string::npos);
  EXPECT_NE(run.screen()[22].find("Press any key to continue to run"), std::string::npos)
      << "the prompt stands on row 23";

  run.typeText(" ");
  ASSERT_TRUE(run.waitForText("TR 14.195.00 USB VA", 10'000))
      << run.screenText() << run.simulatorLog();
  EXPECT_NE(run.screenText().find("RECEIVE"), std::string::npos);
  EXPECT_NE(run.screen()[24].find("10)Quit"), std::string::npos) << run.screen()[24];

  run.sendKeys("F9");
  ASSERT_TRUE(run.waitForText("6)n/a", 5'000)) << run.screenText() << run.simulatorLog();
  EXPECT_NE(run.screenText().find("Time:"), std::string::npos);
  run.sendKeys("F9");
  ASSERT_TRUE(run.waitForText("6)Files", 5'000)) << run.screenText();
  ASSERT_TRUE(run.waitForText("TR 14.195.00 USB VA", 5'000))
      << run.screenText() << run.simulatorLog();

  ASSERT_TRUE(run.simulator().turnKnob());
  EXPECT_TRUE(run.waitForText("TR 14.196.00 USB VA", 1'000))
      << "a change on the radio shows within a second\n"
      << run.screenText() << run.simulatorLog();

  run.sendKeys("F10");
  ASSERT_TRUE(run.session().waitForExit(5'000)) << run.screenText();
  // tmux does not always learn the exit status of a pane (seen with 3.3a), so
  // a clean end is read from the radio's log and the screen left behind.
  EXPECT_TRUE(run.waitForCommand("rx;", 2'000)) << run.simulatorLog();
  EXPECT_EQ(run.screenText().find("RECEIVE"), std::string::npos) << "the main screen is gone";
}

TEST(QuindleE2e, SilentRadioShowsTheErrorBoxAndEscLeaves) {
  if (!tmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  QuindleE2eOptions options = demoOptions();
  options.simulatorArguments = {"--silent"};
  QuindleE2e run(options);
  ASSERT_TRUE(run.started()) << run.failure();
  ASSERT_TRUE(run.waitForText("I/O ERROR: COMM 1", 10'000)) << run.screenText();
  EXPECT_NE(run.screenText().find("or ESC for DOS exit."), std::string::npos);
  run.sendKeys("Escape");
  ASSERT_TRUE(run.session().waitForExit(5'000)) << run.screenText();
  EXPECT_EQ(run.screenText().find("I/O ERROR"), std::string::npos) << "the box is gone";
  EXPECT_EQ(run.simulatorLog().find("rx;"), std::string::npos) << "nothing sent on the way out";
}

}  // namespace
}  // namespace quindle::testkit
