// The memory table as the operations change it: the file written, the list
// redrawn, and a failure shown to the operator.
#pragma once

#include <string>

namespace quindle {

struct Program;

// Replaces the current memory file with the whole table. A failure is
// reported on the screen (three beeps, a message, a key) and leaves the old
// file as it was; false then.
bool saveMemoryTable(Program& program);
// Writes one changed entry (the caller has changed it in the table) to the
// current memory file and redraws it
// where the memory list shows it. A failure is reported as by
// saveMemoryTable; false then (the table and the screen show the new entry).
bool storeMemoryEntry(Program& program, int index);
// Three beeps and the message over the menu window (row 25 in the full-list
// display mode) naming the current memory file, `what` went wrong and the
// system's `reason`; waits for a key and puts back what the message covered.
void reportMemoryFileError(Program& program, const std::string& what, const std::string& reason);
// The same message for the file `fileName`, which need not be current.
void reportFileError(Program& program, const std::string& fileName, const std::string& what,
                     const std::string& reason);
// The memory list of the current display mode drawn anew, with the
// one-second clock update stopped until the next menu operation starts it.
void redrawMemoryList(Program& program);

}  // namespace quindle
