// The program: one object that owns every record the subsystems share, and
// the platform services they reach the world through. Operations are free
// functions in their subsystem that take it.
#pragma once

#include <string>

#include "core/core_state.h"
#include "link/rig_link.h"
#include "link/rig_status.h"
#include "memfiles/memory_table.h"
#include "menu/menu.h"
#include "platform/command_interpreter.h"
#include "platform/console.h"
#include "platform/events.h"
#include "platform/keyboard.h"
#include "platform/serial_port.h"
#include "screen/clock_refresh.h"
#include "screen/memory_list.h"
#include "screen/screen.h"
#include "screen/status_panels.h"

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
  explicit Program(Platform services, std::string directory = ".");
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  Platform platform;
  // Where quindle.def, the memory files and the scan definitions live.
  std::string workingDirectory;
  EventHub events;
  Screen screen;
  ClockState clockState;
  CoreState core;
  RigLink link;
  RigStatus rig;
  MemoryTable memory;
  PanelState panels;
  MemoryListState memoryList;
  MenuRequest menu;
};

// Brings the terminal up to date with the visible page and the cursor.
void presentScreen(Program& program);
// Sounds the beep `count` times.
void beep(Program& program, int count = 1);
// `name` in the working directory.
std::string pathInWorkingDirectory(const Program& program, const std::string& name);

}  // namespace quindle
