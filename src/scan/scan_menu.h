// F7, Scan: the SCAN menu with its editors of the scan groups and ranges,
// Tog Lock, and the start of a scan.
//
// Principles of operation
//
// The menu runs in the frame of ops/operation.h. When it opens, the scan
// definitions are read again from "scanmems.def" (made empty when it is
// missing) into the program's scan table, where they stay until the next
// opening; the editors change the table at once and write the file once,
// when the editor is left and only when an edit was made. The menu asks
// again after every item until Quit or Enter alone.
//
//   G R B   scan groups, ranges or both (scan/run_scan.h)
//   M A     edit the groups or the ranges
//   T       Tog Lock: a memory channel locked out of scanning, or back in
//   Q       leave
//
// The questions of the editors and of Tog Lock stand at fixed places in the
// menu window, below the table or the menu.
//
// Calls
//
//   scanMenu(program)                 the F7 handler
//   editScanTable(program, kind)      Mod groups, Altr ranges
//   toggleChannelLock(program)        Tog Lock
//   readAnswerAt(program, place, ...) an entry read where a question asks
//   reportScanFileError(program, ...) a failure of the file, shown
#pragma once

#include <string>

#include "menu/menu_table.h"
#include "program/next.h"
#include "scanfiles/scan_table.h"
#include "views/layout.h"

namespace quindle {

struct Program;

// F7; what the main loop does next, as every operation returns it.
Next scanMenu(Program& program);

// The editor of one table: which entry, which field, the new value; the file
// written on leaving when an edit command was accepted.
void editScanTable(Program& program, ScanTableKind kind);

// Asks for a memory channel (with T or R for a split channel's half), reads
// that channel from the radio and, only when the read succeeded, turns its
// lock mark over in the memory table, the memory file and the radio. False
// when the link failed on the read or the write: the SCAN operation then
// leaves at once.
[[nodiscard]] bool toggleChannelLock(Program& program);

// Reads an answer of `kind` typed from `at`, the cursor shown there, with
// `hotKeys` as the menu's hot keys; row 25 is blank and the function keys
// type nothing meanwhile.
std::string readAnswerAt(Program& program, layout::Place at, EntryKind kind,
                         const std::string& hotKeys);

// Three beeps and the message over the menu window that "scanmems.def" was
// `what` (for example "not saved") and why; waits for a key and puts back what
// the message covered.
void reportScanFileError(Program& program, const std::string& what, const std::string& reason);

// The scan definitions' file in the working directory.
std::string scanFilePath(const Program& program);

}  // namespace quindle
