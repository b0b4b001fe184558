#include "platform/command_interpreter_posix.h"

#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/signalfd.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/exit_guard.h"

extern char** environ;

namespace quindle {
namespace {

// How long a child that was passed a termination signal has to end before it
// is killed.
constexpr long kGraceNanoseconds = 1'000'000'000;
// While the child's process group empties after the child itself ended, it
// is looked at this often; no signal says when a grandchild ends.
constexpr long kSweepNanoseconds = 20'000'000;

bool ignored(int signal) {
  struct sigaction current {};
  sigaction(signal, nullptr, &current);
  return (current.sa_flags & SA_SIGINFO) == 0 && current.sa_handler == SIG_IGN;
}

long long monotonicNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec;
}

// The controlling terminal when the program is its foreground job: the
// descriptor among 0-2 to hand it over with, or -1.
int foregroundTerminal() {
  for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (isatty(fd) == 1 && tcgetpgrp(fd) == getpgrp()) return fd;
  }
  return -1;
}

struct ProcessStat {
  char state = 0;
  pid_t parent = 0;
  pid_t group = 0;
};

// What /proc/`pid`/stat says of a process; false when it is not there.
bool readStat(const char* pid, ProcessStat& stat) {
  const std::string path = std::string("/proc/") + pid + "/stat";
  FILE* file = std::fopen(path.c_str(), "r");
  if (file == nullptr) return false;
  char text[512];
  std::size_t length = std::fread(text, 1, sizeof text - 1, file);
  std::fclose(file);
  text[length] = '\0';
  // "pid (name) state ppid pgrp ...": the name may hold anything but the
  // last ')'.
  const char* fields = std::strrchr(text, ')');
  int parent = 0;
  int group = 0;
  if (fields == nullptr ||
      std::sscanf(fields + 1, " %c %d %d", &stat.state, &parent, &group) != 3) {
    return false;
  }
  stat.parent = parent;
  stat.group = group;
  return true;
}

// Whether a process of `group` is still alive. A zombie does not count: one
// whose parent ended waits for the system to reap it, which some systems
// (a container's first process, for one) never do.
bool groupAlive(pid_t group) {
  if (group <= 0) return false;
  if (kill(-group, 0) != 0 && errno == ESRCH) return false;
  DIR* processes = opendir("/proc");
  if (processes == nullptr) return true;
  bool alive = false;
  while (dirent* entry = readdir(processes)) {
    if (entry->d_name[0] < '1' || entry->d_name[0] > '9') continue;
    ProcessStat stat;
    if (readStat(entry->d_name, stat) && stat.group == group && stat.state != 'Z' &&
        stat.state != 'X') {
      alive = true;
      break;
    }
  }
  closedir(processes);
  return alive;
}

// Ignores SIGINT and SIGQUIT as system() does, and blocks SIGCHLD for its
// lifetime, SIGTTOU too (the program takes the terminal back from the
// background, which SIGTTOU would otherwise stop), and the other signals
// that end the program (SIGTERM, SIGHUP, SIGUSR1, SIGALRM...) unless the
// program ignores them: while the child runs they are waited for with the
// child's end, to be passed on. Everything is put back afterwards.
// SIGCHLD also gets its default action: ignored (as a parent process may
// leave it), the child would be reaped by the system and its status lost.
//
// The signals waited for are read from a signalfd, so that one poll() waits
// for them and for the descriptors served meanwhile (the rig-control port's
// sockets) at once, with no signal handler and no busy waiting. SIGCHLD
// tells of a child that stopped as well as of one that ended, which a pidfd
// would not.
class ChildWait {
 public:
  explicit ChildWait(WhileChildRuns* meanwhile) : meanwhile_(meanwhile) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &savedInt_);
    sigaction(SIGQUIT, &ignore, &savedQuit_);
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    sigaction(SIGCHLD, &byDefault, &savedChild_);
    sigemptyset(&endings_);
    for (int signal : endingSignals()) {
      if (signal != SIGINT && signal != SIGQUIT && !ignored(signal)) sigaddset(&endings_, signal);
    }
    sigset_t blocked = endings_;
    sigaddset(&blocked, SIGCHLD);
    sigaddset(&blocked, SIGTTOU);
    sigprocmask(SIG_BLOCK, &blocked, &savedMask_);
  }
  ~ChildWait() {
    if (signals_ >= 0) close(signals_);
    sigaction(SIGINT, &savedInt_, nullptr);
    sigaction(SIGQUIT, &savedQuit_, nullptr);
    sigaction(SIGCHLD, &savedChild_, nullptr);
    sigprocmask(SIG_SETMASK, &savedMask_, nullptr);
  }
  ChildWait(const ChildWait&) = delete;
  ChildWait& operator=(const ChildWait&) = delete;

  // The signal mask the child must start with: the program's own.
  const sigset_t& originalMask() const { return savedMask_; }
  bool ending(int signal) const { return signal > 0 && sigismember(&endings_, signal) == 1; }

  // Serves what the program serves meanwhile, once now: lines that waited
  // for an answer when the child started are answered too.
  void serveMeanwhile() const {
    if (meanwhile_ != nullptr) meanwhile_->serve();
  }

  // Waits for SIGCHLD, or a termination signal too when `endingsToo`, for
  // at most `nanoseconds` (negative: no limit), serving the descriptors
  // watched meanwhile when they are ready. The signal, or -1 for none: the
  // time ran out, or something else was served or interrupted the wait.
  int next(bool endingsToo, long long nanoseconds) {
    sigset_t wanted;
    if (endingsToo) {
      wanted = endings_;
    } else {
      sigemptyset(&wanted);
    }
    sigaddset(&wanted, SIGCHLD);
    std::optional<timespec> limit;
    if (nanoseconds >= 0) {
      limit = timespec{static_cast<time_t>(nanoseconds / 1'000'000'000),
                       static_cast<long>(nanoseconds % 1'000'000'000)};
    }
    // Without a signalfd the signals alone are waited for.
    const int signals = signalfd(signals_, &wanted, SFD_CLOEXEC | SFD_NONBLOCK);
    if (signals >= 0) signals_ = signals;
    if (signals < 0) {
      if (!limit) return sigwaitinfo(&wanted, nullptr);
      return sigtimedwait(&wanted, nullptr, &*limit);
    }
    std::vector<WatchedDescriptor> served;
    if (meanwhile_ != nullptr) meanwhile_->watchedDescriptors(served);
    std::vector<pollfd> watched{pollfd{signals_, POLLIN, 0}};
    for (const WatchedDescriptor& d : served) {
      const short events = static_cast<short>((d.input ? POLLIN : 0) | (d.output ? POLLOUT : 0));
      if (d.fd >= 0) watched.push_back(pollfd{d.fd, events, 0});
    }
    // EINTR returns as a wait with nothing: the caller looks at the child.
    if (ppoll(watched.data(), watched.size(), limit ? &*limit : nullptr, nullptr) <= 0) return -1;
    if ((watched[0].revents & POLLIN) != 0) {
      signalfd_siginfo info{};
      if (read(signals_, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
        return static_cast<int>(info.ssi_signo);
      }
    }
    const bool servedReady = std::any_of(watched.begin() + 1, watched.end(),
                                         [](const pollfd& p) { return p.revents != 0; });
    if (servedReady) serveMeanwhile();
    return -1;
  }

 private:
  WhileChildRuns* meanwhile_;
  int signals_ = -1;  // the signalfd, once made
  struct sigaction savedInt_ {};
  struct sigaction savedQuit_ {};
  struct sigaction savedChild_ {};
  sigset_t endings_{};
  sigset_t savedMask_{};
};

// Stops the program as the terminal's suspend key would, so that the shell
// it was started from gets the terminal; returns once it is continued. A
// program that nobody could continue (an orphaned process group) is not
// stopped: the system discards the signal.
void stopAsSuspended() {
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  struct sigaction previous {};
  sigaction(SIGTSTP, &byDefault, &previous);
  raise(SIGTSTP);
  sigaction(SIGTSTP, &previous, nullptr);
}

// The child runs in a process group of its own, so that a signal reaches
// everything it started, and is the terminal's foreground job while it runs,
// so that it reads the keys and gets the terminal's own signals (Ctrl-C,
// Ctrl-Z) as an interactive shell expects.
class Child {
 public:
  Child(pid_t pid, int terminal) : pid_(pid), terminal_(terminal) {}

  // The terminal comes back to the program from the child or its job, or
  // when whoever had it has gone; a live process group that is neither (the
  // shell the program was started from, after it put the program in the
  // background) keeps it.
  void takeTerminalBack() const {
    if (terminal_ < 0) return;
    pid_t foreground = tcgetpgrp(terminal_);
    if (foreground == getpgrp()) return;
    if (foreground <= 0 || foreground == pid_ || foreground == job_ || !groupAlive(foreground)) {
      tcsetpgrp(terminal_, getpgrp());
    }
  }

  // Job control stopped the child. Stopped for using the terminal before
  // it had it, it is handed the terminal and goes on. Stopped by Ctrl-Z (or
  // SIGSTOP), or for the terminal while the program itself is not in the
  // foreground, the program stops with it, and carries on when it is
  // continued.
  void continueAfterStop(int stopSignal) const {
    bool forTheTerminal = stopSignal == SIGTTIN || stopSignal == SIGTTOU;
    if (!forTheTerminal || !mayHandOver()) {
      takeTerminalBack();
      stopAsSuspended();
    }
    if (mayHandOver()) tcsetpgrp(terminal_, pid_);
    kill(-pid_, SIGCONT);
  }

  // Passes `signal` on to the child's process group and to the job it runs
  // in the terminal's foreground (an interactive shell gives each job a
  // group of its own, led by a child of the shell), and continues them in
  // case they are stopped.
  void passOn(int signal) {
    if (terminal_ >= 0) {
      pid_t foreground = tcgetpgrp(terminal_);
      std::string leader = std::to_string(foreground);
      ProcessStat stat;
      if (foreground > 0 && foreground != pid_ && readStat(leader.c_str(), stat) &&
          stat.parent == pid_) {
        job_ = foreground;
      }
    }
    for (pid_t group : {pid_, job_}) {
      if (group <= 0) continue;
      kill(-group, signal);
      kill(-group, SIGCONT);
    }
  }

  bool anyLeft() const { return groupAlive(pid_) || groupAlive(job_); }

  void killAll() const {
    for (pid_t group : {pid_, job_}) {
      if (group > 0) kill(-group, SIGKILL);
    }
  }

 private:
  // Whether the terminal is the program's or the child's to give.
  bool mayHandOver() const {
    if (terminal_ < 0) return false;
    pid_t foreground = tcgetpgrp(terminal_);
    return foreground == getpgrp() || foreground == pid_;
  }

  pid_t pid_;
  int terminal_;
  pid_t job_ = 0;
};

int exitStatusOf(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

// Starts `argv` and waits for it inside `wait`. A termination signal that
// arrives meanwhile is passed on; the child then has a second to end before
// it and its process group are killed. `endedBy` is set to that signal.
int spawnAndWait(const char* const argv[], ChildWait& wait, int& endedBy) {
  posix_spawnattr_t attributes;
  if (posix_spawnattr_init(&attributes) != 0) return -1;
  // What the program ignores, the child must not: SIGINT and SIGQUIT for
  // now, SIGPIPE and SIGXFSZ always (a shell pipeline's writer must end
  // when its reader does).
  sigset_t defaults;
  sigemptyset(&defaults);
  for (int signal : {SIGINT, SIGQUIT, SIGPIPE, SIGXFSZ}) sigaddset(&defaults, signal);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setsigmask(&attributes, &wait.originalMask());
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);
  const int terminal = foregroundTerminal();
  posix_spawn_file_actions_t* fileActions = nullptr;
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 35))
  posix_spawn_file_actions_t actions;
  // The child takes the terminal itself before it starts, so it never runs
  // without it.
  if (terminal >= 0 && posix_spawn_file_actions_init(&actions) == 0) {
    fileActions = &actions;
    posix_spawn_file_actions_addtcsetpgrp_np(fileActions, terminal);
  }
#endif

  pid_t pid = 0;
  // posix_spawn reports a program that cannot be executed as its own error,
  // so "could not be started" is told apart from a command that fails.
  int failed =
      posix_spawnp(&pid, argv[0], fileActions, &attributes, const_cast<char**>(argv), environ);
  if (fileActions != nullptr) posix_spawn_file_actions_destroy(fileActions);
  posix_spawnattr_destroy(&attributes);
  if (failed != 0) return -1;
  Child child(pid, terminal);
  if (fileActions == nullptr && terminal >= 0) tcsetpgrp(terminal, pid);
  wait.serveMeanwhile();

  int status = 0;
  bool reaped = false;
  long long killAt = -1;  // once a termination signal was passed on
  for (;;) {
    if (!reaped) {
      pid_t done = waitpid(pid, &status, WNOHANG | WUNTRACED);
      if (done < 0 && errno != EINTR) {
        child.takeTerminalBack();
        return -1;
      }
      if (done == pid && WIFSTOPPED(status)) {
        // While it is being ended, a child that stops just goes on.
        if (killAt < 0) {
          child.continueAfterStop(WSTOPSIG(status));
        } else {
          kill(-pid, SIGCONT);
        }
        continue;
      }
      reaped = done == pid;
    }
    if (reaped && (killAt < 0 || !child.anyLeft())) break;
    if (killAt < 0) {
      int signal = wait.next(true, -1);
      if (wait.ending(signal)) {
        endedBy = signal;
        child.passOn(signal);
        killAt = monotonicNanoseconds() + kGraceNanoseconds;
      }
      continue;
    }
    long long left = killAt - monotonicNanoseconds();
    if (left <= 0) {
      child.killAll();
      if (!reaped) {
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
      }
      break;
    }
    wait.next(false, reaped ? std::min(left, static_cast<long long>(kSweepNanoseconds)) : left);
  }
  child.takeTerminalBack();
  return exitStatusOf(status);
}

}  // namespace

int runAndWait(const char* const argv[], WhileChildRuns* meanwhile) {
  int endedBy = 0;
  int status = -1;
  {
    ChildWait wait(meanwhile);
    status = spawnAndWait(argv, wait, endedBy);
  }
  // The termination signal the child was passed, now that the child is gone
  // and the program's signal handling is back: the exit guard puts the
  // terminal back and ends the program with it.
  if (endedBy != 0) raise(endedBy);
  return status;
}

int PosixCommandInterpreter::run(const std::string& commandLine) {
  const char* argv[] = {"/bin/sh", "-c", commandLine.c_str(), nullptr};
  return runAndWait(argv, meanwhile_);
}

int PosixCommandInterpreter::interactive() {
  const char* shell = std::getenv("SHELL");
  if (shell != nullptr && *shell != '\0') {
    const char* argv[] = {shell, nullptr};
    int status = runAndWait(argv, meanwhile_);
    if (status != -1) return status;
  }
  const char* argv[] = {"/bin/sh", nullptr};
  return runAndWait(argv, meanwhile_);
}

}  // namespace quindle
