// The real program in tmux against ts440sim on a pseudo-terminal, read back
// from the screen as the operator sees it.
#include "kit/quindle_e2e.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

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

// A window of 80 x 24 (a common default) gets the request to enlarge it,
// which says how to leave; F10 there ends the program as Quit does.
TEST(QuindleE2e, F10LeavesFromTheRequestToEnlargeASmallTerminal) {
  if (!tmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  QuindleE2e run(demoOptions());
  ASSERT_TRUE(run.started()) << run.failure();
  ASSERT_TRUE(run.waitForText("Press any key to continue to run", 10'000)) << run.screenText();
  run.session().resize(24, 80);
  ASSERT_TRUE(run.waitForText("Please enlarge the terminal to at least 80 x 25", 5'000))
      << run.screenText();
  EXPECT_NE(run.screenText().find("or press F10, Esc or q to leave"), std::string::npos)
      << run.screenText();
  run.sendKeys("F10");
  ASSERT_TRUE(run.session().waitForExit(5'000)) << run.screenText();
  EXPECT_TRUE(run.waitForCommand("rx;", 2'000)) << run.simulatorLog();
  EXPECT_NE(run.simulatorLog().find("ai0;"), std::string::npos) << run.simulatorLog();
  EXPECT_EQ(run.screenText().find("Please enlarge"), std::string::npos)
      << "the terminal's own screen is back\n"
      << run.screenText();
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

// Whether anything but the simulator still runs in the working directory.
std::string leftBehind(QuindleE2e& run) {
  std::string names;
  for (int tries = 0; tries < 100; ++tries) {
    names.clear();
    for (const LiveProcess& p : processesWorkingIn(run.directory().path())) {
      names += p.name + "(" + std::to_string(p.pid) + ") ";
    }
    if (names.empty()) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return names;
}

bool sleepRuns(const QuindleE2e& run) {
  for (const LiveProcess& p : processesWorkingIn(run.directory().path())) {
    if (p.name == "sleep") return true;
  }
  return false;
}

// SIGTERM to the program while Shell (F8) runs `sleep 30`, from a shell
// script or typed into an interactive shell: nothing is left running and the
// program ends within about a second.
TEST(QuindleE2e, TerminatedDuringShellLeavesNothingRunning) {
  if (!tmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  struct Case {
    const char* what;
    const char* shellField;  // 8 characters
    const char* typed;       // into the interactive shell; null for none
  };
  const Case cases[] = {
      {"a shell script", "./s     ", nullptr},
      {"an interactive shell", "        ", "sleep 30"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QuindleE2eOptions options = demoOptions();
    options.configuration = std::string("1DEMO    ") + c.shellField + "1721";
    options.environment = {{"SHELL", "/bin/sh"}, {"PS1", "ready$ "}};
    options.startedFromShell = true;
    QuindleE2e run(options);
    ASSERT_TRUE(run.started()) << run.failure();
    run.directory().write("s", "#!/bin/sh\nsleep 30\n");
    ASSERT_EQ(chmod(run.directory().file("s").c_str(), 0755), 0);
    ASSERT_TRUE(run.waitForText("Press any key to continue to run", 10'000)) << run.screenText();
    run.typeText(" ");
    ASSERT_TRUE(run.waitForText("TR 14.195.00 USB VA", 10'000)) << run.screenText();
    run.sendKeys("F8");
    if (c.typed != nullptr) {
      // The shell reads the keys: it is the terminal's foreground job.
      ASSERT_TRUE(run.waitForText("ready$", 5'000)) << run.screenText();
      run.typeText(c.typed);
      run.sendKeys("Enter");
    }
    for (int tries = 0; tries < 250 && !sleepRuns(run); ++tries) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(sleepRuns(run)) << run.screenText();
    pid_t program = run.programPid();
    ASSERT_GT(program, 0);

    auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(kill(program, SIGTERM), 0);
    ASSERT_TRUE(run.waitForProgramEnd(5'000)) << run.screenText();
    auto tookMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now() - start)
                      .count();
    EXPECT_LE(tookMs, 2'500);
    EXPECT_EQ(leftBehind(run), "");
  }
}

// The program's standard input is a terminal that goes away (its other end
// closes) while the program waits at the key prompt: it ends at once, with
// the radio left on receive, instead of spinning on input that has ended.
TEST(QuindleE2e, InputThatEndsAtTheKeyPromptEndsTheProgramAtOnce) {
  if (!tmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  int master = -1;
  int slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  // Only the program may hold the terminal, or closing it here would not end it.
  fcntl(master, F_SETFD, FD_CLOEXEC);
  fcntl(slave, F_SETFD, FD_CLOEXEC);
  QuindleE2eOptions options = demoOptions();
  options.standardInput = ttyname(slave);
  QuindleE2e run(options);
  close(slave);
  ASSERT_TRUE(run.started()) << run.failure();
  ASSERT_TRUE(run.waitForText("Press any key to continue to run", 10'000)) << run.screenText();

  auto start = std::chrono::steady_clock::now();
  close(master);
  ASSERT_TRUE(run.session().waitForExit(5'000)) << run.screenText();
  auto tookMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                    std::chrono::steady_clock::now() - start)
                    .count();
  EXPECT_LE(tookMs, 1'000);
  ASSERT_TRUE(run.waitForCommand("rx;", 2'000)) << run.simulatorLog();
  std::string log = run.simulatorLog();
  EXPECT_LT(log.rfind("ai0;"), log.rfind("rx;")) << log;
  EXPECT_EQ(run.screenText().find("Press any key"), std::string::npos) << "the screen is cleared";
  EXPECT_EQ(leftBehind(run), "");
}

}  // namespace
}  // namespace quindle::testkit
