// A memory channel of the radio as the operations change it: read from the
// set, changed in place and written back, with the program's copy in the
// memory table and the current memory file following. Here the radio's
// memory replies and writes meet the table's entries.
#pragma once

#include <optional>
#include <string>

namespace quindle {

struct Program;
struct MemoryEntry;

// The channel and half that a memory index names. Indices up to 90 are the
// channel as typed (two digits) and its receive side; above 90, channel
// 90 + (index - 90) / 2, the transmit half for an odd index.
struct MemorySlot {
  std::string channel;
  bool transmitSide = false;
};
MemorySlot memorySlotOf(const std::string& typed);

// Reads the slot from the radio: its 24-character reply, or nothing when the
// exchange failed.
[[nodiscard]] std::optional<std::string> readMemorySlot(Program& program, const MemorySlot& slot);
// Sends a memory reply back as the write of its channel: character 2 becomes
// "w", the rest goes as it stands.
void writeMemoryReply(Program& program, std::string reply);

// The entry a 24-character memory reply holds: its frequency in steps of
// 10 Hz (characters 10-16, tens of MHz to tens of Hz; zero is an empty
// channel), the mode of its digit (character 18; none for a digit outside
// 0-6) and locked out when character 19 is not "0".
MemoryEntry memoryEntryOfReply(const std::string& reply);
// Puts frequency and mode into the entry at `index` (its lock-out stays),
// then writes it to the memory file and redraws it.
void storeFrequencyAndMode(Program& program, int index, std::optional<long> hertz, int mode);

}  // namespace quindle
