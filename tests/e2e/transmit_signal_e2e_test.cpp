// The real program in tmux against ts440sim: after PgDn has keyed the
// transmitter, a signal that ends the program (kill, a closed SSH session,
// Ctrl-C or Ctrl-\ at the keyboard) leaves the radio on receive and the
// terminal as it was.
#include <gtest/gtest.h>
#include <signal.h>

#include <sstream>
#include <string>

#include "kit/quindle_e2e.h"

namespace quindle::testkit {
namespace {

// The last command in the simulator's log (lines of time, two blanks, the
// command as heard), and the one before it.
std::pair<std::string, std::string> lastTwoCommands(const std::string& log) {
  std::istringstream lines(log);
  std::string line;
  std::string last;
  std::string before;
  while (std::getline(lines, line)) {
    const std::size_t time = line.find_first_not_of(' ');
    const std::size_t gap = line.find("  ", time);
    if (time == std::string::npos || gap == std::string::npos) continue;
    before = last;
    last = line.substr(gap + 2);
  }
  return {before, last};
}

TEST(TransmitSignalE2e, ASignalAfterPgDnLeavesTheRadioOnReceiveAndTheTerminalRestored) {
  if (!tmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  struct Case {
    const char* name;
    int signal;
    const char* keys;  // typed to raise the signal; null: sent with kill
  };
  const Case cases[] = {
      {"SIGTERM", SIGTERM, nullptr}, {"SIGHUP", SIGHUP, nullptr},  {"SIGQUIT", SIGQUIT, nullptr},
      {"SIGINT", SIGINT, nullptr},   {"Ctrl-\\", SIGQUIT, "C-\\"}, {"Ctrl-C", SIGINT, "C-c"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QuindleE2eOptions options;
    options.binaryDirectory = QUINDLE_BINARY_DIR;
    options.sourceDirectory = QUINDLE_SOURCE_DIR;
    options.configuration = "1DEMO            1722";  // transmit control 2: PgDn keys
    options.afterProgram =
        "echo \"after: exit=$? alternate=$(tmux display -p '#{alternate_on}')"
        " cursor=$(tmux display -p '#{cursor_flag}')"
        " $(stty -a | tr ' ;' '\\n\\n' | grep -x -- '-\\{0,1\\}icanon')\"";
    QuindleE2e run(options);
    ASSERT_TRUE(run.started()) << run.failure();
    ASSERT_TRUE(run.waitForText("Press any key to continue to run", 10'000)) << run.screenText();
    run.typeText(" ");
    ASSERT_TRUE(run.waitForText("TR 14.195.00 USB VA", 10'000))
        << run.screenText() << run.simulatorLog();

    run.sendKeys("NPage");
    ASSERT_TRUE(run.waitForCommand("TX;", 5'000)) << run.simulatorLog();
    if (c.keys != nullptr) {
      run.sendKeys(c.keys);
    } else {
      const pid_t program = run.programPid();
      ASSERT_GT(program, 0);
      ASSERT_EQ(kill(program, c.signal), 0);
    }

    const std::string after =
        "after: exit=" + std::to_string(128 + c.signal) + " alternate=0 cursor=1 icanon";
    EXPECT_TRUE(run.waitForText(after, 5'000)) << run.screenText();
    EXPECT_EQ(run.screenText().find("RECEIVE"), std::string::npos) << "the main screen is gone";
    const auto [before, last] = lastTwoCommands(run.simulatorLog());
    EXPECT_EQ(before, "ai0;") << run.simulatorLog();
    EXPECT_EQ(last, "rx;") << run.simulatorLog();
  }
}

}  // namespace
}  // namespace quindle::testkit
