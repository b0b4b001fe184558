#include "platform/command_interpreter_posix.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "kit/scratch_directory.h"

namespace quindle {
namespace {

namespace fs = std::filesystem;

TEST(CommandInterpreterRun, ReturnsExitStatus) {
  struct Case {
    const char* commandLine;
    int status;
  };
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
  EXPECT_EQ(interpreter.run("kill -INT $PPID; kill -QUIT $PPID; exit 4"), 4);
  EXPECT_EQ(keyboardInterrupts, 0);

  struct sigaction after {};
  sigaction(SIGINT, nullptr, &after);
  EXPECT_EQ(after.sa_handler, countInterrupt);  // the program's handler is back
  raise(SIGINT);
  EXPECT_EQ(keyboardInterrupts, 1);
  sigaction(SIGINT, &previous, nullptr);
}

TEST(CommandInterpreterRun, ProgramThatCannotStartGivesMinusOne) {
  const char* argv[] = {"/nonexistent/program", nullptr};
  EXPECT_EQ(runAndWait(argv), -1);
}

// Runs the interactive shell with standard input read from `typed`, and
// $SHELL set as given (nothing: unset).
class CommandInterpreterInteractive : public ::testing::Test {
 protected:
  void SetUp() override {
    directory_ = scratch_.path();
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
      {std::string("/nonexistent/shell"), 7},  // falls back rather than failing
  };
  for (const Case& c : cases) {
    EXPECT_EQ(interactiveWith(c.shell, "exit 7\n"), c.status) << c.shell.value_or("(unset)");
  }
}

}  // namespace
}  // namespace quindle
