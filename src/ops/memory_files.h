// F6, Files: the Memory Files menu. The memory files of the working
// directory listed; a file loaded into the transceiver (Open); the memory
// table saved under a name (Save As); the transceiver's memories read into a
// new file (New As); the transceiver's memories blanked (Clear XCVR).
//
// Principles of operation
//
// The menu comes back after every item until Quit or an empty answer. Every
// item but List asks for a file name first (the entry takes at most eight
// characters and none that could name a path); the file is the name with
// ".MRY", found on disk without regard to letter case.
//
// Nothing half-done is ever made current. Each item builds its new table
// aside and writes its file before anything changes; only then does the
// entered file become current (and quindle.def, for Open, Save As and Clear
// XCVR, name it). A file or quindle.def that cannot be written is reported,
// and the current file, the table and the radio stay as they were. A read
// that fails in the middle of New As leaves the operation at once, before
// any of that, as every failed exchange does (ops/operation.h).
//
// The transfers of 110 commands (Open, Clear XCVR) and the 110 reads of New
// As count their progress under their message ("37/110"); the menu comes
// back when the last command has gone out.
//
// Calls
//
//   memoryFilesMenu(program)              the F6 handler
//   listMemoryFiles(program)              List, pages of nine names
//   openMemoryFileIntoTransceiver(p, n)   Open
//   saveMemoryFileAs(p, n)                Save As
//   newMemoryFileFromTransceiver(p, n)    New As
//   clearTransceiverMemories(p, n)        Clear XCVR
//   readTransceiverMemories(p, table)     the 110 reads of New As
//   showCurrentFileName(program)          the file name field of row 10
#pragma once

#include <string>
#include <vector>

#include "program/next.h"

namespace quindle {

struct Program;
struct MemoryEntry;
struct MemoryTable;

// F6: the Memory Files menu.
Next memoryFilesMenu(Program& program);

// How an item of the menu ended.
enum class FileItemOutcome {
  done,        // the entered file is current now
  refused,     // nothing changed; the operator has seen why
  linkFailed,  // an exchange failed: the operation leaves at once
};

// The memory files of the working directory, nine names a page.
void listMemoryFiles(Program& program);
// The items that take a file name; `baseName` is the name as entered,
// without ".MRY".
FileItemOutcome openMemoryFileIntoTransceiver(Program& program, const std::string& baseName);
FileItemOutcome saveMemoryFileAs(Program& program, const std::string& baseName);
FileItemOutcome newMemoryFileFromTransceiver(Program& program, const std::string& baseName);
FileItemOutcome clearTransceiverMemories(Program& program, const std::string& baseName);
// Reads the transceiver's 110 memory entries into `table`, channel 00 to 99,
// the receive half of a split channel before its transmit half. False, and
// `table` part-filled, when an exchange failed.
[[nodiscard]] bool readTransceiverMemories(Program& program, MemoryTable& table);
// The current memory file's name centred in columns 16-27 of row 10.
void showCurrentFileName(Program& program);

// The base names a listing shows, in order: the memory files among `names`
// (as filesWithExtension gives them) whose base name could be typed as a
// file name, so that every name listed can be opened.
std::vector<std::string> listedBaseNames(const std::vector<std::string>& names);
// The memory write that loads entry `index`: "mw", "10" for a transmit half
// or "00", the entry's channel, its frequency as 11 digits of hertz, its
// mode digit, its lock-out digit ("1" locked out of scanning), "0000;". An
// entry without a frequency in 30000-29999999 Hz (an empty one, or a kept
// record whose frequency or mode does not read) loads as an empty memory.
std::string memoryWriteOf(int index, const MemoryEntry& entry);

}  // namespace quindle
