#include "platform/exit_guard.h"

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>

namespace quindle {
namespace {

constexpr int kMaxUndos = 16;

struct UndoSlot {
  std::atomic<UndoFunction> undo{nullptr};
  void* context = nullptr;
};

UndoSlot slots[kMaxUndos];
UndoSlot farewellSlot;
std::atomic<bool> unwinding{false};

void onTerminationSignal(int signal) {
  runUndos();
  // Ctrl-\ asks the program to end as a kill does: it ends by the signal,
  // but leaves no core file behind for an end that went as it should.
  if (signal == SIGQUIT) {
    const struct rlimit none {};
    setrlimit(RLIMIT_CORE, &none);
  }
  ::signal(signal, SIG_DFL);
  ::raise(signal);
  _exit(128 + signal);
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

void setFarewell(UndoFunction farewell, void* context) {
  farewellSlot.undo.store(nullptr);
  farewellSlot.context = context;
  farewellSlot.undo.store(farewell);
}

void clearFarewell(void* context) {
  if (farewellSlot.context == context) farewellSlot.undo.store(nullptr);
}

void runUndos() {
  if (unwinding.exchange(true)) return;  // a crash inside an undo must not loop
  UndoFunction farewell = farewellSlot.undo.exchange(nullptr);
  if (farewell != nullptr) farewell(farewellSlot.context);
  for (int i = kMaxUndos - 1; i >= 0; --i) {
    UndoFunction undo = slots[i].undo.exchange(nullptr);
    if (undo != nullptr) undo(slots[i].context);
  }
  unwinding.store(false);
}

void installExitSignalHandlers() {
  struct sigaction action {};
  action.sa_handler = onTerminationSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND;
  for (int signal : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
    sigaction(signal, &action, nullptr);
  }
}

}  // namespace quindle
