#include "platform/command_interpreter_posix.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "kit/scratch_directory.h"

namespace quindle {
namespace {

namespace fs = std::filesystem;

TEST(CommandInterpreterRun, ReturnsExitStatus) {
  struct Case {
    const char* commandLine;
    int status;
  };
  // In the last two cases the shell signals itself, and a death by signal is reported as 128 plus
  // its number, so SIGTERM (15) gives 143.
  const Case cases[] = {
      {"true", 0},
      {"exit 3", 3},
      {"/nonexistent/program", 127},  // the shell started and reported it
      {"kill -TERM $$", 128 + SIGTERM},
      // The program ignores SIGINT while it waits; the child must not.
      {"kill -INT $$", 128 + SIGINT},
  };
  PosixCommandInterpreter interpreter;
  for (const Case& c : cases) {
    EXPECT_EQ(interpreter.run(c.commandLine), c.status) << c.commandLine;
  }
}

TEST(CommandInterpreterRun, PassesCommandLineToShellWhole) {
  testkit::ScratchDirectory scratch;
  const std::string out = scratch.file("out");
  PosixCommandInterpreter interpreter;
  // The double space and the semicolon survive only if the string reaches the shell as a single -c
  // argument. With no argument after it, $0 is the shell's own path.
  EXPECT_EQ(interpreter.run("printf '%s' 'a  b;c' > " + out + "; printf '|%s' \"$0\" >> " + out),
            0);
  std::ifstream file(out);
  std::stringstream text;
  text << file.rdbuf();
  EXPECT_EQ(text.str(), "a  b;c|/bin/sh");
}

int keyboardInterrupts = 0;
void countInterrupt(int) {
  ++keyboardInterrupts;
}

TEST(CommandInterpreterRun, ProgramIgnoresInterruptsWhileChildRuns) {
  struct sigaction mine {};
  struct sigaction previous {};
  mine.sa_handler = countInterrupt;
  sigemptyset(&mine.sa_mask);
  ASSERT_EQ(sigaction(SIGINT, &mine, &previous), 0);
  keyboardInterrupts = 0;

  PosixCommandInterpreter interpreter;
  // The shell is a direct child, so $PPID is this test process. An ignored signal is discarded
  // rather than held, so the counter stays 0 even after the handler returns; without the ignoring,
  // SIGQUIT would end the test program.
  EXPECT_EQ(interpreter.run("kill -INT $PPID; kill -QUIT $PPID; exit 4"), 4);
  EXPECT_EQ(keyboardInterrupts, 0);

  struct sigaction after {};
  sigaction(SIGINT, nullptr, &after);
  EXPECT_EQ(after.sa_handler, countInterrupt);  // the program's handler is back
  // raise returns after the handler has run, so the count can be checked at once.
  raise(SIGINT);
  EXPECT_EQ(keyboardInterrupts, 1);
  sigaction(SIGINT, &previous, nullptr);
}

// Written inside a signal handler, hence the volatile sig_atomic_t type.
volatile std::sig_atomic_t endingSignalsTaken = 0;
volatile std::sig_atomic_t lastEndingSignal = 0;
void takeEndingSignal(int signal) {
  endingSignalsTaken = endingSignalsTaken + 1;
  lastEndingSignal = signal;
}

// Gone, or a zombie that nobody reaped (the system's reaper may be slow).
bool processGone(pid_t pid) {
  // Signal 0 only probes for existence. A zombie still answers it, so the state in /proc has to be
  // read as well.
  if (::kill(pid, 0) != 0 && errno == ESRCH) return true;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The process name may itself contain a parenthesis, so the last one counts. In "12 (sleep) Z 1"
  // it is at index 9 and the state letter at 11. Text without one means the process vanished
  // before the read.
  std::size_t close = text.rfind(')');
  return close == std::string::npos || (close + 2 < text.size() && text[close + 2] == 'Z');
}

// SIGTERM or SIGHUP to the program while the child runs: the child's process
// group gets it, everything the child started ends (killed after a second if
// it will not), and only then does the program take the signal itself.
TEST(CommandInterpreterRun, TerminationSignalGoesToTheChildsGroupBeforeTheProgramTakesIt) {
  struct Case {
    const char* what;
    int signal;
    const char* commandLine;  // PIDFILE is replaced by a file for the sleeper's pid
    int status;
    bool programIgnores;
    long atLeastMs;
    long atMostMs;
  };
  // The lower bound of 900 ms shows that the one-second grace period was waited out, the upper
  // bound of 900 that it was not needed. An ignored signal stays ignored in children, so in the
  // third case the sleeper survives SIGTERM too. In the fourth the outer shell dies at once,
  // giving 143, yet the call goes on until the grandchild is killed; its pid is written after its
  // trap is set, so the signal cannot come too early.
  const Case cases[] = {
      {"SIGTERM", SIGTERM, "sleep 10 & echo $! > PIDFILE; kill -TERM $PPID; wait", 128 + SIGTERM,
       false, 0, 900},
      {"SIGHUP", SIGHUP, "sleep 10 & echo $! > PIDFILE; kill -HUP $PPID; wait", 128 + SIGHUP, false,
       0, 900},
      {"a child that ignores it is killed after a second", SIGTERM,
       "trap '' TERM; sleep 10 & echo $! > PIDFILE; kill -TERM $PPID; wait", 128 + SIGKILL, false,
       900, 4000},
      {"a grandchild that ignores it is killed after a second", SIGTERM,
       "sh -c 'trap \"\" TERM; echo $$ > PIDFILE; exec sleep 10' &"
       " while [ ! -s PIDFILE ]; do sleep 0.01; done; kill -TERM $PPID; wait",
       128 + SIGTERM, false, 900, 4000},
      {"ignored by the program, it is not passed on", SIGHUP,
       "sleep 10 & echo $! > PIDFILE; kill -HUP $PPID; kill $!; exit 3", 3, true, 0, 900},
  };
  testkit::ScratchDirectory scratch;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    struct sigaction mine {};
    // This must be set before the run, because the interpreter looks at the current action to
    // decide whether to hold the signal back and pass it on.
    mine.sa_handler = c.programIgnores ? SIG_IGN : takeEndingSignal;
    sigemptyset(&mine.sa_mask);
    struct sigaction previous {};
    ASSERT_EQ(sigaction(c.signal, &mine, &previous), 0);
    endingSignalsTaken = 0;
    lastEndingSignal = 0;
    // The case's index gives each one its own file, so a pid left by an earlier case cannot end
    // the fourth case's wait for a non-empty file.
    const std::string pidFile = scratch.file(std::string("sleeper-") + std::to_string(&c - cases));
    std::string commandLine = c.commandLine;
    // Replaces every occurrence, as the fourth case names the file twice; 7 is the length of the
    // placeholder.
    for (std::size_t at; (at = commandLine.find("PIDFILE")) != std::string::npos;) {
      commandLine.replace(at, 7, pidFile);
    }

    auto start = std::chrono::steady_clock::now();
    int status = PosixCommandInterpreter().run(commandLine);
    auto tookMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now() - start)
                      .count();
    sigaction(c.signal, &previous, nullptr);

    EXPECT_EQ(status, c.status);
    EXPECT_GE(tookMs, c.atLeastMs);
    EXPECT_LE(tookMs, c.atMostMs);
    // Exactly one: the signal is taken from the blocked set while the child runs, then raised once
    // before run returns.
    EXPECT_EQ(endingSignalsTaken, c.programIgnores ? 0 : 1);
    if (!c.programIgnores) {
      EXPECT_EQ(lastEndingSignal, c.signal);
    }
    pid_t sleeper = 0;
    std::ifstream(pidFile) >> sleeper;
    // A pid of 0 would make the probe address the test's own process group.
    ASSERT_GT(sleeper, 0);
    // A killed process may take a moment to be reaped.
    for (int tries = 0; tries < 100 && !processGone(sleeper); ++tries) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(processGone(sleeper)) << "the sleeper " << sleeper << " is left behind";
  }
}

// Answers a child on a pipe: the child asks on one pipe and waits for the
// answer on the other, so it ends only when the program serves this while it
// waits for the child.
class PipeAnswerer : public WhileChildRuns {
 public:
  PipeAnswerer() {
    if (::pipe(question_) != 0 || ::pipe(answer_) != 0) return;
    ::fcntl(question_[0], F_SETFL, O_NONBLOCK);
  }
  ~PipeAnswerer() override {
    for (int fd : {question_[0], question_[1], answer_[0], answer_[1]}) {
      if (fd >= 0) ::close(fd);
    }
  }
  void watchedDescriptors(std::vector<WatchedDescriptor>& out) const override {
    out.push_back({question_[0], true, false});
  }
  void serve() override {
    char text[64];
    ssize_t got = ::read(question_[0], text, sizeof text);
    if (got <= 0) return;
    heard.append(text, static_cast<std::size_t>(got));
    if (::write(answer_[1], "yes\n", 4) != 4) heard += "(not answered)";
  }
  // The child's side: ask, wait for the answer (5 s at most) and end with
  // status 0 when it came.
  std::string childCommand() const {
    return "timeout 5 sh -c 'printf ready > /dev/fd/" + std::to_string(question_[1]) +
           " && read answer < /dev/fd/" + std::to_string(answer_[0]) +
           " && test \"$answer\" = yes'";
  }
  std::string heard;

 private:
  int question_[2] = {-1, -1};
  int answer_[2] = {-1, -1};
};

TEST(CommandInterpreterRun, ServesWhatItIsGivenWhileTheChildRuns) {
  PipeAnswerer answerer;
  PosixCommandInterpreter interpreter;
  interpreter.serveWhileWaiting(&answerer);
  EXPECT_EQ(interpreter.run(answerer.childCommand()), 0) << "the child got no answer";
  EXPECT_EQ(answerer.heard, "ready");
}

TEST(CommandInterpreterRun, ProgramThatCannotStartGivesMinusOne) {
  const char* argv[] = {"/nonexistent/program", nullptr};
  // No shell stands in between here, so the failed start is reported itself, unlike the 127 a
  // shell gives for the same path.
  EXPECT_EQ(runAndWait(argv), -1);
}

// Runs the interactive shell with standard input read from `typed`, and
// $SHELL set as given (nothing: unset).
class CommandInterpreterInteractive : public ::testing::Test {
 protected:
  void SetUp() override {
    directory_ = scratch_.path();
    // Stays empty when SHELL was unset, which tells TearDown to unset it again.
    if (const char* shell = std::getenv("SHELL")) savedShell_ = shell;
    savedStdin_ = ::dup(STDIN_FILENO);
  }
  void TearDown() override {
    ::dup2(savedStdin_, STDIN_FILENO);
    ::close(savedStdin_);
    if (savedShell_) {
      ::setenv("SHELL", savedShell_->c_str(), 1);
    } else {
      ::unsetenv("SHELL");
    }
  }

  int interactiveWith(const std::optional<std::string>& shell, const std::string& typed) {
    const std::string input = directory_ + "/typed";
    std::ofstream(input) << typed;
    // The shell inherits this file as standard input and reads its commands from it.
    int fd = ::open(input.c_str(), O_RDONLY);
    ::dup2(fd, STDIN_FILENO);
    ::close(fd);
    if (shell) {
      ::setenv("SHELL", shell->c_str(), 1);
    } else {
      ::unsetenv("SHELL");
    }
    return PosixCommandInterpreter().interactive();
  }

  testkit::ScratchDirectory scratch_;
  std::string directory_;
  std::optional<std::string> savedShell_;
  int savedStdin_ = -1;
};

TEST_F(CommandInterpreterInteractive, RunsUsersShellElseSystemShell) {
  const std::string own = directory_ + "/ownshell";
  std::ofstream(own) << "#!/bin/sh\nexit 5\n";
  ::chmod(own.c_str(), 0755);

  struct Case {
    std::optional<std::string> shell;
    int status;
  };
  const Case cases[] = {
      {own, 5},
      {std::nullopt, 7},
      {std::string(), 7},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(interactiveWith(c.shell, "exit 7\n"), c.status) << c.shell.value_or("(unset)");
  }
}

// A $SHELL that cannot start is passed over for the system shell rather
// than failing.
TEST_F(CommandInterpreterInteractive, UsersShellThatCannotStartFallsBackToSystemShell) {
  EXPECT_EQ(interactiveWith(std::string("/nonexistent/shell"), "exit 7\n"), 7);
}

}  // namespace
}  // namespace quindle
