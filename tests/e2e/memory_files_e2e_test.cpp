// The Memory Files menu of the real program in tmux against ts440sim, whose
// memories start as the demo's memory file holds them.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <thread>

#include "kit/e2e_start.h"
#include "kit/quindle_e2e.h"

namespace quindle::testkit {
namespace {

// The memory writes in the simulator's log: "  seconds  command" lines.
int memoryWritesHeard(const QuindleE2e& run) {
  std::istringstream lines(run.simulatorLog());
  std::string line;
  int writes = 0;
  while (std::getline(lines, line)) {
    if (line.find("  mw") != std::string::npos) ++writes;
  }
  return writes;
}

bool waitFor(const std::function<bool()>& ready, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!ready()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

TEST(MemoryFilesE2e, ListNewAsAndOpenAgainstTheSimulator) {
  if (!tmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  QuindleE2e run(demoOptions());
  ASSERT_TRUE(run.started()) << run.failure();
  ASSERT_TRUE(reachMainScreen(run));

  run.sendKeys("F6");
  ASSERT_TRUE(run.waitForText("Choose (LOSNCQ):", 5'000)) << run.screenText();
  run.typeText("L");
  ASSERT_TRUE(run.waitForText("End of MRY file list", 5'000)) << run.screenText();
  EXPECT_NE(run.screen()[13].find("DEMO"), std::string::npos) << run.screenText();
  EXPECT_TRUE(run.waitForText("Press any key", 1'000));
  run.typeText(" ");
  ASSERT_TRUE(
      waitFor([&] { return run.screenText().find("List of Files") == std::string::npos; }, 5'000))
      << run.screenText();

  // New As: 110 reads, then the file.
  const std::string newFile = run.directory().file("NEWFILE.MRY");
  run.typeText("N");
  ASSERT_TRUE(run.waitForText("Name:", 5'000)) << run.screenText();
  run.typeText("newfile");
  run.sendKeys("Enter");
  ASSERT_TRUE(run.waitForText("NEWFILE.MRY", 30'000)) << run.screenText() << run.simulatorLog();
  ASSERT_TRUE(std::filesystem::exists(newFile));
  EXPECT_EQ(run.directory().read("NEWFILE.MRY"), run.directory().read("DEMO.MRY"))
      << "the radio's memories are the demo file's";
  EXPECT_EQ(run.directory().read("quindle.def"), "1DEMO            1721");

  // Open of that file: 110 memory writes.
  ASSERT_TRUE(run.waitForText("Choose (LOSNCQ):", 5'000)) << run.screenText();
  const int writesBefore = memoryWritesHeard(run);
  run.typeText("O");
  ASSERT_TRUE(run.waitForText("Name:", 5'000)) << run.screenText();
  run.typeText("NEWFILE");
  run.sendKeys("Enter");
  EXPECT_TRUE(waitFor([&] { return memoryWritesHeard(run) - writesBefore >= 110; }, 30'000))
      << run.simulatorLog();
  EXPECT_TRUE(waitFor(
      [&] { return run.directory().read("quindle.def") == "1NEWFILE         1721"; }, 5'000));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(memoryWritesHeard(run) - writesBefore, 110);

  run.typeText("Q");
  run.sendKeys("F10");
  EXPECT_TRUE(run.session().waitForExit(10'000)) << run.screenText();
}

}  // namespace
}  // namespace quindle::testkit
