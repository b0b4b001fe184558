// The steps the Memory Files items share: their messages under the Name
// prompt, the progress count, writing a table under a name and making the
// file current.
#pragma once

#include <string>

namespace quindle {

struct Program;
struct MemoryTable;

// What the item does, under the Name prompt, in the accent colours; the
// normal colours are selected after it.
void writeItemMessage(Program& program, const std::string& text);
// "done/110", the count right-aligned in three places, under the message;
// shown at once, with the clock brought up to date.
void showTransferProgress(Program& program, int done);
// The memory list drawn anew off-screen, the half it shows kept.
void redrawMemoryListOffscreen(Program& program);
// Writes `table` as memory file `fileName` (replacing one of that name in
// any letter case, whose previous content is kept as its backup when it
// differs). A failure, of the file or of its backup, is reported; false
// then, nothing changed.
bool writeTableAs(Program& program, const MemoryTable& table, const std::string& fileName);
// quindle.def rewritten with `baseName` as its memory file, every other byte
// as it was. A failure is reported; false then, the file as it was.
bool storeMemoryFileBase(Program& program, const std::string& baseName);
// Sends the command, false when the link failed over it.
[[nodiscard]] bool sendCommand(Program& program, const std::string& command);

}  // namespace quindle
