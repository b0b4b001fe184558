/*
 * Writes the memory table, or one record of it, to the current memory file and turns a failed
 * write into a message on the screen. Both writers pass the failure text through shortReason to
 * reportMemoryFileError, which adds the current file's name and leaves the beeps and the wait for
 * a key to reportFileError.
 */
#include "ops/memory_writes.h"

#include "program/program.h"
#include "views/memory_file_error.h"

namespace quindle {

bool saveMemoryTable(Program& program) {
  std::string reason;
  if (writeMemoryFile(program.memory, memoryFilePath(program), reason)) return true;
  reportMemoryFileError(program, "not saved", shortReason(reason));
  return false;
}

bool storeMemoryEntry(Program& program, int index) {
  std::string reason;
  const bool written = writeMemoryRecord(program.memory, index, memoryFilePath(program), reason);
  const MemoryListView list = memoryListView(program);
  // Redrawn even after a failed write, since the table already holds the new entry, and before the
  // error message takes over the screen.
  if (memoryIndexShown(list.screen, list.state, index)) redrawMemoryEntry(list, index);
  if (!written) reportMemoryFileError(program, "not written", shortReason(reason));
  return written;
}

void reportMemoryFileError(Program& program, const std::string& what, const std::string& reason) {
  reportFileError(program, program.core.memoryFileName, what, reason);
}

void reportFileError(Program& program, const std::string& fileName, const std::string& what,
                     const std::string& reason) {
  MemoryFileMessage message(program.screen, fileName, what, reason);
  beep(program, 3);
  program.events.waitForKey();
}

void redrawMemoryList(Program& program) {
  if (normalDisplay(program.screen)) program.events.stopTimer();
  drawMemoryList(memoryListView(program));
}

}  // namespace quindle
