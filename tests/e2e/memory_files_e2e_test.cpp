// The Memory Files menu of the real program in tmux against ts440sim, whose
// memories start as the demo's memory file holds them. New As runs here at
// the line's own speed, its 110 replies awaited over the pseudo-terminal;
// Open's 110 writes, like every transfer's commands and files, are checked
// byte for byte on the fake clock in src/ops/memory_files_test.cpp.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "kit/e2e_start.h"
#include "kit/quindle_e2e.h"

namespace quindle::testkit {
namespace {

bool waitFor(const std::function<bool()>& ready, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!ready()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

TEST(MemoryFilesE2e, ListAndNewAsAgainstTheSimulator) {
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

  ASSERT_TRUE(run.waitForText("Choose (LOSNCQ):", 5'000)) << run.screenText();
  run.typeText("Q");
  run.sendKeys("F10");
  EXPECT_TRUE(run.session().waitForExit(10'000)) << run.screenText();
}

}  // namespace
}  // namespace quindle::testkit
