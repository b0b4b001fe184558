#include "ops/memory_channel.h"

#include "ops/memory_writes.h"
#include "program/program.h"

namespace quindle {

MemorySlot memorySlotOf(const std::string& typed) {
  const int index = numericValue(typed);
  if (index <= kFirstSplitChannel) return MemorySlot{typed, false};
  return MemorySlot{std::to_string(kFirstSplitChannel + (index - kFirstSplitChannel) / 2),
                    index % 2 == 1};
}

std::optional<std::string> readMemorySlot(Program& program, const MemorySlot& slot) {
  return program.link.exchange(commands::memoryRead(slot.channel, slot.transmitSide));
}

void writeMemoryReply(Program& program, std::string reply) {
  reply[1] = 'w';
  program.link.send(reply);
}

void storeMemoryText(Program& program, int index, const std::string& text) {
  if (index < 0 || index >= kMemoryEntries) return;
  std::string& image = program.memory.entries[static_cast<std::size_t>(index)].recordImage;
  image.resize(kMemoryRecordLength, ' ');
  image.replace(4, 13, text.substr(0, 13));
  storeMemoryEntry(program, index);
}

}  // namespace quindle
