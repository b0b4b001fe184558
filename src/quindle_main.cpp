// Quindle: controls a Kenwood TS-440S transceiver from a full-screen terminal.
// Everything it needs comes from quindle.def in the working directory.
#include <cstdio>
#include <exception>
#include <memory>

#include "core/startup.h"
#include "platform/clock_posix.h"
#include "platform/command_interpreter_posix.h"
#include "platform/serial_port_posix.h"
#include "platform/terminal.h"
#include "platform/waiter_posix.h"
#include "program/program.h"

int main() {
  using namespace quindle;
  std::unique_ptr<TerminalSession> terminal;
  try {
    terminal = std::make_unique<TerminalSession>();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quindle: %s\n", e.what());
    return 1;
  }
  PosixSerialPort serial;
  SystemClock clock;
  PosixWaiter waiter(*terminal, serial, clock);
  PosixCommandInterpreter shell;
  Program program(Platform{*terminal, *terminal, serial, clock, waiter, shell});
  int status = runProgram(program);
  serial.close();
  return status;
}
