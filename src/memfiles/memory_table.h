// The program's mirror of the transceiver's memory channels.
//
// Channels 00-89 hold one frequency and mode each; 90-99 are split channels
// with a receive and a transmit half. The table has 110 entries by memory
// index: 0-89 the plain channels, then receive and transmit half of 90, of
// 91, ... of 99. Record r (from 1) of a memory file holds index r - 1.
#pragma once

#include <array>
#include <string>

namespace quindle {

struct Program;

constexpr int kMemoryEntries = 110;
constexpr int kMemoryRecordLength = 17;
constexpr int kMemoryFileLength = kMemoryEntries * kMemoryRecordLength;  // 1870

struct MemoryEntry {
  std::string recordImage;  // 17: channel, kind, lock mark, frequency, blank, mode
  std::string shortForm;    // 15: channel, lock mark, frequency, transmit mark, 2 mode letters
};

struct MemoryTable {
  std::array<MemoryEntry, kMemoryEntries> entries;
};

// The image and short form of a 17-byte file record.
MemoryEntry entryFromRecord(const std::string& record);
// Fills the table from the current memory file; false when it cannot be read.
bool loadMemoryTable(Program& program);

}  // namespace quindle
