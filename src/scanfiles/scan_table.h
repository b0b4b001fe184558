// The scan definitions: six scan groups and six scan ranges, kept in the file
// "scanmems.def" of the working directory.
//
// A scan group is a run of memory channels that the radio steps through,
// holding each for the group's dwell. A scan range sweeps the radio from the
// frequency stored in one memory channel to the frequency stored in another,
// at the range's speed. Every entry has four text fields, each as wide as its
// place in the file:
//
//   lock   1  "L" locked (not scanned) or "U" unlocked; only "U" is scanned
//   begin  2  group: the first channel; range: the channel whose stored
//             frequency the sweep starts at
//   end    2  group: the last channel; range: the channel whose stored
//             frequency the sweep ends at
//   dwell  2  group: how long each channel is held; range: the speed, 00-99,
//             99 the fastest
//
// A field may be empty or blank (the editor takes an empty answer as it is);
// where a number is needed it counts as 0.
//
// The file: 12 records of 7 bytes, CP437 text, no header. Records 1-6 hold
// groups 0-5, records 7-12 ranges 0-5; each holds lock, begin, end and dwell
// at offsets 0, 1, 3 and 5, left-justified and blank-padded. A file shorter
// than 84 bytes reads as if blanks followed its end; bytes behind record 12
// are kept when the file is written.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace quindle {

constexpr int kScanEntries = 6;  // per table
constexpr int kScanRecordLength = 7;
constexpr int kScanRecords = 2 * kScanEntries;
constexpr int kScanFileLength = kScanRecords * kScanRecordLength;  // 84
constexpr const char* kScanFileName = "scanmems.def";

// The two tables.
enum class ScanTableKind { groups = 0, ranges = 1 };

struct ScanEntry {
  std::string lock;   // 1
  std::string begin;  // 2
  std::string end;    // 2
  std::string dwell;  // 2; in a range, its speed
};

struct ScanTable {
  std::array<ScanEntry, kScanEntries> groups;
  std::array<ScanEntry, kScanEntries> ranges;
};

std::array<ScanEntry, kScanEntries>& scanEntries(ScanTable& table, ScanTableKind kind);
const std::array<ScanEntry, kScanEntries>& scanEntries(const ScanTable& table, ScanTableKind kind);

// The record number (from 1) of entry `k` (0-5) of a table.
int scanRecordNumber(ScanTableKind kind, int k);
// The entry of a 7-byte record; what is missing of a short record reads as
// blanks.
ScanEntry scanEntryFromRecord(std::string_view record);
// The 7-byte record of an entry: each field cut or blank-padded to its width.
std::string scanRecordOf(const ScanEntry& entry);
// The table in a file's contents; records beyond the end read as blanks.
ScanTable scanTableFromContents(std::string_view contents);
// The 84 bytes of the file for a table.
std::string scanFileContents(const ScanTable& table);

// Fills the table from the file at `path`, creating an empty file when there
// is none. False with the reason when the file cannot be created or read (it
// is not a regular file, or the system refuses it); the table is then left as
// it was.
bool loadScanTable(ScanTable& table, const std::string& path, std::string& reason);
// Replaces the file at `path` with the table, atomically, keeping whatever
// stood behind record 12. A file the user may not write is not replaced. A
// failure leaves the old file as it was; false then, with the reason.
bool saveScanTable(const ScanTable& table, const std::string& path, std::string& reason);

}  // namespace quindle
