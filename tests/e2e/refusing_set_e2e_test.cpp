// The real program in tmux against ts440sim behaving as the TS-440S's notes
// say (a carriage return is a bad character, answered "?;"), and also busy
// now and then and on a line that loses characters: the common moves go
// through without the error box, and the screen follows the set.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "kit/e2e_start.h"
#include "kit/eventually.h"
#include "kit/quindle_e2e.h"

namespace quindle::testkit {
namespace {

// `text` came on the screen, and the error box never did meanwhile.
testing::AssertionResult reached(QuindleE2e& run, const std::string& text, int timeoutMs) {
  bool boxSeen = false;
  const bool found = eventually(
      [&] {
        boxSeen = boxSeen || run.screenText().find("I/O ERROR") != std::string::npos;
        return boxSeen || run.screenText().find(text) != std::string::npos;
      },
      timeoutMs);
  if (found && !boxSeen) return testing::AssertionSuccess();
  return testing::AssertionFailure() << (boxSeen ? "the error box" : "no " + text) << "\n"
                                     << run.screenText() << run.simulatorLog();
}

TEST(RefusingSetE2e, CopyModeSweepsOpenAndARangeGoThroughWithoutTheBox) {
  if (!tmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  const std::vector<std::vector<std::string>> lines = {
      {"--strict"},
      {"--strict", "--busy", "5", "--drop", "50"},
  };
  for (const std::vector<std::string>& line : lines) {
    std::string what;
    for (const std::string& a : line) what += a + " ";
    SCOPED_TRACE(what);
    QuindleE2eOptions options = demoOptions();
    options.simulatorArguments = line;
    QuindleE2e run(options);
    ASSERT_TRUE(run.started()) << run.failure();
    // Range 0 from channel 33 (14.060 MHz CW in the demo file) to 34.
    std::string scans;
    for (int i = 0; i < 6; ++i) scans += "L000000";
    scans += "U333499";
    for (int i = 1; i < 6; ++i) scans += "L000000";
    run.directory().write("scanmems.def", scans);
    ASSERT_TRUE(reachMainScreen(run));

    // F5 C A B: VFO B takes VFO A's frequency and mode.
    run.sendKeys("F5");
    ASSERT_TRUE(reached(run, "Source Copy", 5'000));
    run.typeText("C");
    ASSERT_TRUE(reached(run, "From (ABM##):", 5'000));
    run.typeText("A");
    ASSERT_TRUE(reached(run, "To (ABM##):", 5'000));
    run.typeText("B");
    ASSERT_TRUE(reached(run, "TR 14.195.00 USB VB", 10'000));

    // F3 B C: the mode of the VFO the set does not work from.
    run.sendKeys("F3");
    ASSERT_TRUE(reached(run, "Source Mode", 5'000));
    run.typeText("B");
    ASSERT_TRUE(reached(run, "Mode", 5'000));
    run.typeText("C");
    ASSERT_TRUE(reached(run, "TR 14.195.00 CW  VB", 10'000));
    ASSERT_TRUE(reached(run, "1)Select 2)Freq", 5'000));

    // Up: a frequency sweep, paused with Up and ended with Right; Right: an
    // offset sweep, paused with Right and ended with Up.
    for (const char* key : {"Up", "Up", "Right"}) {
      run.sendKeys(key);
      std::this_thread::sleep_for(std::chrono::milliseconds(350));
    }
    std::this_thread::sleep_for(std::chrono::seconds(1));
    for (const char* key : {"Right", "Right", "Up"}) {
      run.sendKeys(key);
      std::this_thread::sleep_for(std::chrono::milliseconds(350));
    }
    std::this_thread::sleep_for(std::chrono::seconds(1));  // the sweeps end
    ASSERT_TRUE(reached(run, "1)Select 2)Freq", 5'000));

    // F6 O DEMO: the file goes into the set, each write confirmed.
    run.sendKeys("F6");
    ASSERT_TRUE(reached(run, "Choose (LOSNCQ):", 5'000));
    run.typeText("O");
    ASSERT_TRUE(reached(run, "Name:", 5'000));
    run.typeText("DEMO");
    run.sendKeys("Enter");
    EXPECT_TRUE(run.waitForCommand("mw109900000000000000000;", 60'000)) << run.simulatorLog();
    ASSERT_TRUE(reached(run, "Choose (LOSNCQ):", 10'000));
    run.typeText("Q");
    ASSERT_TRUE(reached(run, "1)Select 2)Freq", 5'000));

    // F7 R: the range, paused and kept where it stopped; the panels show
    // channel 33 and its mode.
    run.sendKeys("F7");
    ASSERT_TRUE(reached(run, "Choose (GRBMATQ):", 5'000));
    run.typeText("R");
    ASSERT_TRUE(reached(run, "Press [ESC] to pause scanning", 10'000));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    run.sendKeys("Escape");
    ASSERT_TRUE(reached(run, "[Scanning paused]", 5'000));
    run.sendKeys("Enter");
    ASSERT_TRUE(reached(run, "Choose (GRBMATQ):", 5'000));
    run.typeText("Q");
    ASSERT_TRUE(reached(run, "CW  33", 10'000));

    run.sendKeys("F10");
    EXPECT_TRUE(run.session().waitForExit(10'000)) << run.screenText();
  }
}

}  // namespace
}  // namespace quindle::testkit
