// The program: one object that owns every record the subsystems share and
// the platform services they reach the world through.
//
// Principles of operation
//
// The source is in layers, each using only those below it:
//
//   platform   the Linux terminal, keyboard, serial port, clock, waits,
//              files and shell, and the event hub that serves them
//   screen     cell pages, the cursor, colours and windows; text forms of
//              frequencies and modes
//   config, link, memfiles, scanfiles, rigctl
//              the records and their own logic: the configuration file,
//              the serial link with the command set and the transceiver's
//              state, the memory table and its file, the scan definitions
//              and theirs, the rig-control network protocol
//   views, menu
//              what draws records onto the screen: the status panels and a
//              keyboard sweep's overlay on them, the memory list, the
//              frame, clock and soft keys, the scan's progress lines, the
//              messages and prompts, the title pictures and the error
//              boxes; every row and column is named in views/layout.h.
//              menu, on top of them: the widgets drawn at the views'
//              places, the menu table with the pop-up menus and the entry
//              line
//   program    this record
//   ops, scan  the operations: the frame every menu operation runs in, the
//              operator's functions, the handler of the radio's reports;
//              the SCAN menu and the scan engine
//   core       start-up, the main loop and its key dispatch
//
// Only the operations and the core take the whole Program; everything below
// takes the records it works on, so its signature says what it may touch.
//
// There is one thread. Events (keys, the radio's characters, the one timer)
// are delivered only at waiting points of the event hub, and a handler runs
// to its end before the next.
//
// Calls
//
//   presentScreen(program)        the terminal brought up to date
//   beep(program, count)          the console's beep, `count` times
//   pathInWorkingDirectory(p, n)  where file `n` of the working directory is
//   memoryFilePath(program)       the current memory file
//   memoryFilePathOf(program, n)  where memory file `n` is, in any letter case
//   memoryListView(program)       the records the memory list is drawn from
#pragma once

#include <string>

#include "link/rig_link.h"
#include "link/rig_status.h"
#include "memfiles/memory_table.h"
#include "menu/menu.h"
#include "platform/command_interpreter.h"
#include "platform/console.h"
#include "platform/events.h"
#include "platform/keyboard.h"
#include "platform/serial_port.h"
#include "program/core_state.h"
#include "scanfiles/scan_table.h"
#include "screen/screen.h"
#include "views/clock_refresh.h"
#include "views/memory_list.h"
#include "views/status_panels.h"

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
  // The scan groups and ranges, read again whenever the SCAN menu opens.
  ScanTable scanTable;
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
// Memory file `fileName` in the working directory. Memory files are named
// without regard to letter case, as on the systems they come from: a file
// copied in as "contest.mry" is the file "CONTEST.MRY". A name that is on
// disk exactly is taken as it stands; a file not there yet gets the name as
// given.
std::string memoryFilePathOf(const Program& program, const std::string& fileName);
// The current memory file in the working directory (as memoryFilePathOf).
std::string memoryFilePath(const Program& program);
MemoryListView memoryListView(Program& program);
// The clock update of the one-second timer and of every main-loop pass.
void refreshClock(Program& program);

}  // namespace quindle
