// The program: one object that owns every record the subsystems share, and
// the platform services they reach the world through. Operations are free
// functions in their subsystem that take it.
#pragma once

#include "platform/command_interpreter.h"
#include "platform/console.h"
#include "platform/events.h"
#include "platform/keyboard.h"
#include "platform/serial_port.h"
#include "screen/screen.h"

namespace quindle {

struct Platform {
  Console& console;
  Keyboard& keyboard;
  SerialPort& serial;
  Clock& clock;
  Waiter& waiter;
  CommandInterpreter& shell;
};

struct Program {
  explicit Program(Platform services);
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  Platform platform;
  EventHub events;
  Screen screen;
};

// Brings the terminal up to date with the visible page and the cursor.
void presentScreen(Program& program);
// Sounds the beep `count` times.
void beep(Program& program, int count = 1);

}  // namespace quindle
