// The SCAN menu as an operator uses it: the real program in tmux against
// ts440sim, a scan group edited into scanmems.def and a channel locked out.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "kit/quindle_e2e.h"

namespace quindle::testkit {
namespace {

// Polls until `holds` is true; false after `timeoutMs`.
bool eventually(const std::function<bool()>& holds, int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < end) {
    if (holds()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return holds();
}

TEST(ScanE2e, AGroupEditedIntoTheScanFileAndAChannelLockedOut) {
  if (!tmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  QuindleE2eOptions options;
  options.binaryDirectory = QUINDLE_BINARY_DIR;
  options.sourceDirectory = QUINDLE_SOURCE_DIR;
  QuindleE2e run(options);
  ASSERT_TRUE(run.started()) << run.failure();
  ASSERT_TRUE(run.waitForText("Press any key to continue to run", 10'000)) << run.screenText();
  run.typeText(" ");
  ASSERT_TRUE(run.waitForText("TR 14.195.00 USB VA", 10'000)) << run.screenText();
  const std::string memoryBefore = run.directory().read("DEMO.MRY");

  // F7 M: group 0 becomes channels 03-05, unlocked (a new file's blank lock
  // turns to L, then to U).
  run.sendKeys("F7");
  ASSERT_TRUE(run.waitForText("Choose (GRBMATQ):", 5'000)) << run.screenText();
  run.typeText("M");
  ASSERT_TRUE(run.waitForText("Edit Groups", 5'000)) << run.screenText();
  auto edit = [&](const char* field, const char* value) {
    ASSERT_TRUE(run.waitForText("Group #:", 5'000)) << run.screenText();
    run.typeText("0");
    ASSERT_TRUE(run.waitForText("L)ck,B)gn,E)nd,D)ly:", 5'000)) << run.screenText();
    run.typeText(field);
    if (value[0] != '\0') {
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
  EXPECT_TRUE(eventually([&] { return run.directory().read("scanmems.def").size() == 84; }, 5'000));
  EXPECT_EQ(run.directory().read("scanmems.def").substr(0, 7), "U0305  ");

  // T 2: channel 02 is read, its mark turned over and written back.
  ASSERT_TRUE(run.waitForText("Choose (GRBMATQ):", 5'000)) << run.screenText();
  run.typeText("T");
  ASSERT_TRUE(run.waitForText("Toggle ##:", 5'000)) << run.screenText();
  run.typeText("2");
  run.sendKeys("Enter");
  EXPECT_TRUE(run.waitForCommand("MR0002;", 5'000)) << run.simulatorLog();
  const char markBefore = memoryBefore.at(2 * 17 + 3);
  EXPECT_TRUE(eventually(
      [&] { return run.directory().read("DEMO.MRY").at(2 * 17 + 3) != markBefore; }, 5'000))
      << run.simulatorLog();

  ASSERT_TRUE(run.waitForText("Choose (GRBMATQ):", 5'000)) << run.screenText();
  run.typeText("Q");
  ASSERT_TRUE(run.waitForText("7)Scan", 5'000)) << run.screenText();
  run.sendKeys("F10");
  EXPECT_TRUE(run.session().waitForExit(5'000)) << run.screenText();
}

}  // namespace
}  // namespace quindle::testkit
