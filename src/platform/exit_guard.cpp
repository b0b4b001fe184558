#include "platform/exit_guard.h"

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace quindle {
namespace {

constexpr int kMaxUndos = 16;

struct UndoSlot {
  std::atomic<UndoFunction> undo{nullptr};
  void* context = nullptr;
};

struct FarewellSlot {
  std::atomic<FarewellFunction> farewell{nullptr};
  void* context = nullptr;
};

struct StopSlot {
  std::atomic<UndoFunction> leave{nullptr};
  UndoFunction retake = nullptr;
  void* context = nullptr;
};

UndoSlot slots[kMaxUndos];
FarewellSlot farewellSlot;
StopSlot stopSlot;
std::atomic<bool> unwinding{false};
// The program's session, taken when the handlers are installed (getsid is no
// call for a signal handler).
pid_t session = -1;

constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS, SIGTRAP};
constexpr int kIgnoredSignals[] = {SIGPIPE, SIGXFSZ};

struct NamedSignal {
  int signal;
  const char* name;
};
constexpr NamedSignal kSignalNames[] = {
    {SIGINT, "SIGINT"},       {SIGQUIT, "SIGQUIT"}, {SIGTERM, "SIGTERM"},     {SIGHUP, "SIGHUP"},
    {SIGUSR1, "SIGUSR1"},     {SIGUSR2, "SIGUSR2"}, {SIGALRM, "SIGALRM"},     {SIGXCPU, "SIGXCPU"},
    {SIGVTALRM, "SIGVTALRM"}, {SIGPROF, "SIGPROF"}, {SIGSTKFLT, "SIGSTKFLT"}, {SIGIO, "SIGIO"},
    {SIGPWR, "SIGPWR"},       {SIGSEGV, "SIGSEGV"}, {SIGBUS, "SIGBUS"},       {SIGFPE, "SIGFPE"},
    {SIGILL, "SIGILL"},       {SIGABRT, "SIGABRT"}, {SIGSYS, "SIGSYS"},       {SIGTRAP, "SIGTRAP"},
    {SIGTSTP, "SIGTSTP"},
};

void onEndingSignal(int signal) {
  runUndos(signal);
  // Ctrl-\ asks the program to end as a kill does: it ends by the signal,
  // but leaves no core file behind for an end that went as it should.
  if (signal == SIGQUIT) {
    const struct rlimit none {};
    setrlimit(RLIMIT_CORE, &none);
  }
  // The signal is blocked while its handler runs: let it through, by its
  // default action now, so that the program dies of it.
  ::signal(signal, SIG_DFL);
  sigset_t just;
  sigemptyset(&just);
  sigaddset(&just, signal);
  sigprocmask(SIG_UNBLOCK, &just, nullptr);
  ::raise(signal);
  _exit(128 + signal);
}

void onStopSignal(int signal) {
  const int savedErrno = errno;
  if (getpgrp() == session) return;
  FarewellFunction farewell = farewellSlot.farewell.load();
  if (farewell != nullptr) farewell(farewellSlot.context, signal);
  UndoFunction leave = stopSlot.leave.load();
  if (leave != nullptr) leave(stopSlot.context);
  // Stopped by the default action, here; the rest runs once continued.
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  struct sigaction ours {};
  sigaction(signal, &byDefault, &ours);
  sigset_t just;
  sigemptyset(&just);
  sigaddset(&just, signal);
  sigset_t before;
  sigprocmask(SIG_UNBLOCK, &just, &before);
  ::raise(signal);
  sigprocmask(SIG_SETMASK, &before, nullptr);
  sigaction(signal, &ours, nullptr);
  if (leave != nullptr && stopSlot.leave.load() == leave) stopSlot.retake(stopSlot.context);
  errno = savedErrno;
}

// Every handler runs with the ending signals and the stop signal waiting.
sigset_t handlerMask() {
  sigset_t mask;
  sigemptyset(&mask);
  for (int signal : endingSignals()) sigaddset(&mask, signal);
  sigaddset(&mask, SIGTSTP);
  return mask;
}

}  // namespace

int registerUndo(UndoFunction undo, void* context) {
  for (int i = 0; i < kMaxUndos; ++i) {
    if (slots[i].undo.load() == nullptr) {
      slots[i].context = context;
      slots[i].undo.store(undo);
      return i;
    }
  }
  return -1;
}

void dropUndo(int token) {
  if (token >= 0 && token < kMaxUndos) slots[token].undo.store(nullptr);
}

void setFarewell(FarewellFunction farewell, void* context) {
  farewellSlot.farewell.store(nullptr);
  farewellSlot.context = context;
  farewellSlot.farewell.store(farewell);
}

void clearFarewell(void* context) {
  if (farewellSlot.context == context) farewellSlot.farewell.store(nullptr);
}

void setStopSteps(UndoFunction leave, UndoFunction retake, void* context) {
  stopSlot.leave.store(nullptr);
  stopSlot.context = context;
  stopSlot.retake = retake;
  stopSlot.leave.store(leave);
}

void clearStopSteps(void* context) {
  if (stopSlot.context == context) stopSlot.leave.store(nullptr);
}

void runUndos(int signal) {
  if (unwinding.exchange(true)) return;  // a crash inside an undo must not loop
  FarewellFunction farewell = farewellSlot.farewell.exchange(nullptr);
  if (farewell != nullptr) farewell(farewellSlot.context, signal);
  for (int i = kMaxUndos - 1; i >= 0; --i) {
    UndoFunction undo = slots[i].undo.exchange(nullptr);
    if (undo != nullptr) undo(slots[i].context);
  }
  unwinding.store(false);
}

void installExitSignalHandlers() {
  session = getsid(0);
  struct sigaction ending {};
  ending.sa_handler = onEndingSignal;
  ending.sa_mask = handlerMask();
  ending.sa_flags = SA_RESETHAND;
  for (int signal : endingSignals()) sigaction(signal, &ending, nullptr);
  for (int signal : kCrashSignals) sigaction(signal, &ending, nullptr);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  for (int signal : kIgnoredSignals) sigaction(signal, &ignore, nullptr);
  // Installed before curses starts, which then leaves the stop to the program.
  struct sigaction stop {};
  stop.sa_handler = onStopSignal;
  stop.sa_mask = handlerMask();
  stop.sa_flags = SA_RESTART;
  sigaction(SIGTSTP, &stop, nullptr);
}

const std::vector<int>& endingSignals() {
  static const std::vector<int> signals = [] {
    std::vector<int> list = {SIGINT,  SIGQUIT,   SIGTERM, SIGHUP,    SIGUSR1, SIGUSR2, SIGALRM,
                             SIGXCPU, SIGVTALRM, SIGPROF, SIGSTKFLT, SIGIO,   SIGPWR};
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) list.push_back(signal);
    return list;
  }();
  return signals;
}

bool isStopSignal(int signal) {
  return signal == SIGTSTP;
}

const char* signalName(int signal) {
  for (const NamedSignal& named : kSignalNames) {
    if (named.signal == signal) return named.name;
  }
  return nullptr;
}

}  // namespace quindle
