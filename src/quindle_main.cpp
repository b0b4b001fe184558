// Quindle: controls a Kenwood TS-440S transceiver from a full-screen terminal.
// Everything it needs comes from quindle.def in the working directory.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/command_line.h"
#include "core/first_contact.h"
#include "core/startup.h"
#include "ops/remote_control.h"
#include "platform/clock_posix.h"
#include "platform/command_interpreter_posix.h"
#include "platform/exit_guard.h"
#include "platform/keyboard.h"
#include "platform/line_server.h"
#include "platform/serial_port_posix.h"
#include "platform/serial_trace.h"
#include "platform/terminal.h"
#include "platform/waiter_posix.h"
#include "program/program.h"

namespace {

// Prints what a run that ends before it starts has to say. Output that cannot
// be written (a full disk, a closed pipe) makes the status 1.
int finishEarly(const quindle::EarlyExit& early) {
  std::fputs(early.standardError.c_str(), stderr);
  errno = 0;
  std::fputs(early.standardOutput.c_str(), stdout);
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "quindle: cannot write to standard output: %s\n",
                 errno != 0 ? std::strerror(errno) : "write error");
    return 1;
  }
  return early.status;
}

// The first-contact check reads no keys.
class NoKeyboard : public quindle::Keyboard {
 public:
  std::optional<quindle::KeyPress> read() override { return std::nullopt; }
};

// quindle --check: its lines on standard output as they come.
int checkFirstContact() {
  using namespace quindle;
  // Ctrl-C during the check still gives the port its own settings back.
  installExitSignalHandlers();
  PosixSerialPort port;
  SystemClock clock;
  NoKeyboard noKeys;
  PosixWaiter waiter(noKeys, port, clock);
  errno = 0;
  const int status =
      checkFirstContact(FirstContactDevices{port, waiter, clock, "."}, [](const std::string& line) {
        std::fputs((line + "\n").c_str(), stdout);
        std::fflush(stdout);
      });
  if (std::ferror(stdout)) {
    std::fprintf(stderr, "quindle: cannot write to standard output: %s\n",
                 errno != 0 ? std::strerror(errno) : "write error");
    return 1;
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace quindle;
  // Settled before the terminal, the port or any file is touched.
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  RunOptions options;
  if (std::optional<EarlyExit> early = settleCommandLine(arguments, isatty(STDIN_FILENO) == 1,
                                                         isatty(STDOUT_FILENO) == 1, &options)) {
    return finishEarly(*early);
  }
  if (options.check) return checkFirstContact();
  // The rig-control port is opened before the terminal is taken, so that a
  // port in use is said plainly on the command line.
  SystemClock portClock;
  LineServer rigControlPort(portClock);
  if (options.listen) {
    std::string error;
    if (!rigControlPort.listen(*options.listen, error)) {
      std::fprintf(stderr, "quindle: cannot listen on %s: %s\n",
                   addressText(*options.listen).c_str(), error.c_str());
      return 1;
    }
    // Said before the full screen covers it, and left behind when it goes.
    std::fputs(listenWarning(*options.listen).c_str(), stderr);
  }

  // So is the trace file: one that cannot be made is said before the
  // terminal is taken. It is not handed on to the F8 shell ("e": close on
  // exec).
  std::FILE* traceFile = nullptr;
  if (options.trace) {
    traceFile = std::fopen(options.trace->c_str(), "we");
    if (traceFile == nullptr) {
      std::fprintf(stderr, "quindle: cannot write the trace to %s: %s\n", options.trace->c_str(),
                   std::strerror(errno));
      return 1;
    }
  }

  std::unique_ptr<TerminalSession> terminal;
  try {
    terminal = std::make_unique<TerminalSession>();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quindle: %s\n", e.what());
    return 1;
  }
  int status = 0;
  std::string traceError;
  {
    PosixSerialPort posixSerial;
    SystemClock clock;
    // With --trace every byte to and from the radio goes through the trace.
    std::optional<SerialTrace> trace;
    if (traceFile != nullptr) trace.emplace(posixSerial, traceFile, clock);
    SerialPort& serial = trace ? static_cast<SerialPort&>(*trace) : posixSerial;
    PosixWaiter waiter(*terminal, serial, clock);
    PosixCommandInterpreter shell;
    Program program(Platform{*terminal, *terminal, serial, clock, waiter, shell});
    program.core.reconnect = options.reconnect;
    std::optional<RemoteControl> remote;
    if (options.listen) remote.emplace(program, rigControlPort);
    status = runProgram(program);
    serial.close();
    if (trace) traceError = trace->writeError();
  }
  // A trace that could not be written completely is said once the terminal
  // is back to normal.
  terminal.reset();
  if (traceFile != nullptr) {
    errno = 0;
    if (std::fclose(traceFile) != 0 && traceError.empty()) {
      traceError = errno != 0 ? std::strerror(errno) : "write error";
    }
    if (!traceError.empty()) {
      std::fprintf(stderr, "quindle: the trace to %s is incomplete: %s\n", options.trace->c_str(),
                   traceError.c_str());
    }
  }
  return status;
}
