/*
 * Carries a channel between the radio's replies, the memory table and the memory file.
 */
#include "ops/memory_channel.h"

#include "ops/memory_writes.h"
#include "program/program.h"
#include "screen/frequency_forms.h"

namespace quindle {
std::optional<MemoryReply> readMemorySlot(Program& program, const MemorySlot& slot) {
  return program.link.readMemory(slot.channel.number(), slot.transmitHalf);
}

void writeMemoryReply(Program& program, const MemoryReply& reply) {
  program.link.sendConfirmed(commands::memoryWriteBack(reply));
}

MemoryEntry memoryEntryOfReply(const MemoryReply& reply) {
  MemoryEntry entry;
  const long hertz = static_cast<long>(shownHertz(reply.hertz));
  // Tested after the single hertz are dropped, so 3985001 is kept as 3985000 and zero leaves the
  // frequency unset.
  if (hertz > 0) entry.frequencyHertz = hertz;
  entry.mode = reply.mode;
  entry.lockedOut = reply.lockedOut();
  return entry;
}

void storeFrequencyAndMode(Program& program, int index, std::optional<long> hertz, Mode mode) {
  if (index < 0 || index >= kMemoryEntries) return;
  // The table changes first, since the next call gets only the index and not the new values.
  setFrequencyAndMode(program.memory, index, hertz, mode);
  storeMemoryEntry(program, index);
}

}  // namespace quindle
