// The program's mirror of the transceiver's memory channels.
//
// Channels 00-89 hold one frequency and mode each; 90-99 are split channels
// with a receive and a transmit half. The table has 110 entries by memory
// index: 0-89 the plain channels, then receive and transmit half of 90, of
// 91, ... of 99. Record r (from 1) of a memory file holds index r - 1.
//
// A memory file record, 17 bytes of CP437 text:
//   0-1 channel "00".."99", 2 kind ("f" plain, "r" receive, "t" transmit),
//   3 lock mark ("." locked out of scanning), 4-12 frequency MM.KKK.HH,
//   13 spare (ignored on reading, written as a blank), 14-16 mode name.
// The record image in the table is the same with a blank in place of the
// spare byte; the short form (shown in the full-list display mode) is
// channel, lock mark, frequency, "." for a transmit half, two mode letters.
#pragma once

#include <array>
#include <string>

namespace quindle {

class RecordFile;

constexpr int kMemoryEntries = 110;
constexpr int kMemoryRecordLength = 17;
constexpr int kMemoryShortFormLength = 15;
constexpr int kMemoryFileLength = kMemoryEntries * kMemoryRecordLength;  // 1870
constexpr int kFirstSplitChannel = 90;

struct MemoryEntry {
  std::string recordImage;  // 17: channel, kind, lock mark, frequency, blank, mode
  std::string shortForm;    // 15: channel, lock mark, frequency, transmit mark, 2 mode letters
};

struct MemoryTable {
  std::array<MemoryEntry, kMemoryEntries> entries;
};

// Channel 0-99 to memory index: the channel itself below 90; for a split
// channel its receive half (2c - 90) or, with `transmitHalf`, its transmit
// half (2c - 89). -1 for a channel outside 0-99.
int memoryIndexOf(int channel, bool transmitHalf = false);
// Memory index 0-109 to its channel; -1 outside 0-109.
int channelOfIndex(int index);
// True for the transmit half of a split channel (odd index 91-109).
bool isTransmitHalf(int index);
// "f", "r" or "t" for the index.
char kindLetterOf(int index);

// The image and short form of a 17-byte file record.
MemoryEntry entryFromRecord(const std::string& record);
// The short form of a record image: positions 1-2, 4, 5-13, then "." when
// position 3 is "t" (else a blank), then positions 15-16.
std::string shortFormOf(const std::string& recordImage);
// The file record of a record image; the spare byte is a blank.
std::string recordFromImage(const std::string& recordImage);
// Sets an entry's image and, from the same text, its short form.
void setMemoryEntry(MemoryTable& table, int index, const std::string& recordImage);

// The memory file at `path`, for records of 17 bytes: for reading or, with
// `forWriting`, for reading and writing. A missing file is not created: the
// writers below create what they need. False with the reason in
// file.error().
bool openMemoryFile(const std::string& path, RecordFile& file, bool forWriting = false);
// Fills the table from the memory file at `path`. False when its 110 records
// cannot all be read, in which case the table is left as it was.
bool loadMemoryTable(MemoryTable& table, const std::string& path);
// Replaces the memory file at `path` with the whole table, atomically,
// keeping any bytes that stood behind record 110. A failure leaves the old
// file as it was; false then, with the reason.
bool writeMemoryFile(const MemoryTable& table, const std::string& path, std::string& reason);
// Writes the lock mark, frequency and mode of an entry (the caller has put
// them into its record image) into its record of the memory file at `path`,
// and rebuilds its short form. Channel, kind and spare byte of the file
// record stay as they were. A file that has gone missing or is no longer
// 1870 bytes gets the whole table instead. False with the reason when the
// file could not be written (the table keeps the new entry).
bool writeMemoryRecord(MemoryTable& table, int index, const std::string& path, std::string& reason);

// The last part of a "<place>: <reason>" error text, the part worth showing.
std::string shortReason(const std::string& error);

}  // namespace quindle
