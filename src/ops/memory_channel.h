// A memory channel of the radio as the operations change it: read from the
// set, changed in place and written back, with the program's copy in the
// memory table and the current memory file following. Here the radio's
// memory replies and writes meet the table's entries.
#pragma once

#include <optional>

#include "link/replies.h"
#include "radio/channel.h"

namespace quindle {

struct Program;
struct MemoryEntry;

// Reads the slot from the radio: its memory reply, or nothing when the
// exchange failed.
[[nodiscard]] std::optional<MemoryReply> readMemorySlot(Program& program, const MemorySlot& slot);
// Sends a memory reply back as the write of its channel.
void writeMemoryReply(Program& program, const MemoryReply& reply);

// The entry a memory reply holds: its frequency in steps of 10 Hz (tens of
// MHz to tens of Hz, as the display form shows it; zero is an empty
// channel), its mode, and locked out for any lock-out digit but "0".
MemoryEntry memoryEntryOfReply(const MemoryReply& reply);
// Puts frequency and mode into the entry at `index` (its lock-out stays),
// then writes it to the memory file and redraws it.
void storeFrequencyAndMode(Program& program, int index, std::optional<long> hertz, Mode mode);

}  // namespace quindle
