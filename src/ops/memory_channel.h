// A memory channel of the radio as the operations change it: read from the
// set, changed in place and written back, with the program's copy in the
// memory table and the current memory file following.
#pragma once

#include <optional>
#include <string>

namespace quindle {

struct Program;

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
// Puts `text` (13 characters: frequency in the display form, the character
// between, mode name) into the entry's record image after its channel, kind
// and lock mark, then writes it to the memory file and redraws it.
void storeMemoryText(Program& program, int index, const std::string& text);

}  // namespace quindle
