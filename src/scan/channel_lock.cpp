// Tog Lock: one memory channel locked out of scanning, or taken back in. The
// lock lives in three places kept equal: the entry in the memory table (the
// receive half's, for a split channel), its record in the memory file and
// the radio's memory channel.
#include <string>

#include "memfiles/memory_table.h"
#include "ops/memory_writes.h"
#include "program/program.h"
#include "scan/scan_menu.h"
#include "views/scan_table.h"

namespace quindle {

bool toggleChannelLock(Program& program) {
  (void)readAnswerAt(program, askToggledChannel(program.screen), EntryKind::suffixedChannel,
                     "GRBMATQ");
  const std::optional<MemorySlot> typed = program.menu.entrySlot;
  if (!typed) return true;  // Enter alone or Esc
  const int channel = typed->channel.number();
  // A split channel has one lock-out, held by the radio with its receive
  // half and read by scans from the receive-half entry: either half typed
  // names that one.
  const int index = MemorySlot{typed->channel}.index();

  // The radio's channel is read before anything changes: when the read
  // fails, the table and the file keep the mark they had, as the radio does.
  std::optional<MemoryReply> reply = program.link.readMemoryUpperCase(channel);
  if (!reply) return false;

  const bool wasLocked = entryAt(program.memory, index).lockedOut;
  setLockedOut(program.memory, index, !wasLocked);
  storeMemoryEntry(program, index);

  MemoryReply write = *reply;
  write.lockOut = wasLocked ? '0' : '1';
  // False when the link failed on the write: the SCAN menu leaves for the
  // error box.
  return program.link.sendConfirmed(commands::memoryWriteBack(write, /*lockChanged=*/true)) ||
         !program.link.failed();
}

}  // namespace quindle
