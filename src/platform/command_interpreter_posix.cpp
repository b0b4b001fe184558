#include "platform/command_interpreter_posix.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>

extern char** environ;

namespace quindle {
namespace {

// Ignores SIGINT and SIGQUIT and blocks SIGCHLD for its lifetime, as system()
// does, and puts everything back afterwards. SIGCHLD also gets its default
// action: ignored (as a parent process may leave it), the child would be
// reaped by the system and its status lost.
class ChildWait {
 public:
  ChildWait() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &savedInt_);
    sigaction(SIGQUIT, &ignore, &savedQuit_);
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    sigaction(SIGCHLD, &byDefault, &savedChild_);
    sigset_t childSignal;
    sigemptyset(&childSignal);
    sigaddset(&childSignal, SIGCHLD);
    sigprocmask(SIG_BLOCK, &childSignal, &savedMask_);
  }
  ~ChildWait() {
    sigaction(SIGINT, &savedInt_, nullptr);
    sigaction(SIGQUIT, &savedQuit_, nullptr);
    sigaction(SIGCHLD, &savedChild_, nullptr);
    sigprocmask(SIG_SETMASK, &savedMask_, nullptr);
  }
  ChildWait(const ChildWait&) = delete;
  ChildWait& operator=(const ChildWait&) = delete;

  // The signal mask the child must start with: the program's own.
  const sigset_t& originalMask() const { return savedMask_; }

 private:
  struct sigaction savedInt_ {};
  struct sigaction savedQuit_ {};
  struct sigaction savedChild_ {};
  sigset_t savedMask_{};
};

}  // namespace

int runAndWait(const char* const argv[]) {
  ChildWait guard;
  posix_spawnattr_t attributes;
  if (posix_spawnattr_init(&attributes) != 0) return -1;
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGQUIT);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setsigmask(&attributes, &guard.originalMask());
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  pid_t child = 0;
  // posix_spawn reports a program that cannot be executed as its own error,
  // so "could not be started" is told apart from a command that fails.
  int failed =
      posix_spawnp(&child, argv[0], nullptr, &attributes, const_cast<char**>(argv), environ);
  posix_spawnattr_destroy(&attributes);
  if (failed != 0) return -1;

  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

int PosixCommandInterpreter::run(const std::string& commandLine) {
  const char* argv[] = {"/bin/sh", "-c", commandLine.c_str(), nullptr};
  return runAndWait(argv);
}

int PosixCommandInterpreter::interactive() {
  const char* shell = std::getenv("SHELL");
  if (shell != nullptr && *shell != '\0') {
    const char* argv[] = {shell, nullptr};
    int status = runAndWait(argv);
    if (status != -1) return status;
  }
  const char* argv[] = {"/bin/sh", nullptr};
  return runAndWait(argv);
}

}  // namespace quindle
