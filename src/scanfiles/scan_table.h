// The scan definitions: six scan groups and six scan ranges, kept in the file
// "scanmems.def" of the working directory.
//
// A scan group is a run of memory channels that the radio steps through,
// holding each for the group's dwell. A scan range sweeps the radio from the
// frequency stored in one memory channel to the frequency stored in another,
// at the range's speed. Every entry has four fields, each as wide as its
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
// An entry is read once, when its record is: the scan and the editor take
// its values (unlocked or not, two channel numbers, the dwell or speed). A
// number field may hold blanks (an empty answer in the editor blanks it) or
// text that is no number; it counts as 0, and a number after leading blanks
// counts (" 8" is 8). The entry keeps its record's bytes as well, and
// those are what the table shows and what goes back into the file: a record
// the program only read is written back byte for byte, odd bytes included.
//
// The file: 12 records of 7 bytes, CP437 text, no header. Records 1-6 hold
// groups 0-5, records 7-12 ranges 0-5; each holds lock, begin, end and dwell
// at offsets 0, 1, 3 and 5, left-justified and blank-padded. A file shorter
// than 84 bytes reads as if blanks followed its end; bytes behind record 12
// are kept when the file is written. A file longer than kLargestScanFile is
// no scan file: it is refused without being read.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace quindle {

constexpr int kScanEntries = 6;  // per table
constexpr int kScanRecordLength = 7;
constexpr int kScanRecords = 2 * kScanEntries;
constexpr int kScanFileLength = kScanRecords * kScanRecordLength;  // 84
constexpr int kLargestScanFile = 64 * 1024;
constexpr const char* kScanFileName = "scanmems.def";

// The two tables.
enum class ScanTableKind { groups = 0, ranges = 1 };

// The three number fields of an entry.
enum class ScanField { begin, end, dwell };

// One scan group or range.
class ScanEntry {
 public:
  // A blank record: not scanned, every number 0.
  ScanEntry();
  // The entry of a 7-byte record; what is missing of a short record reads as
  // blanks, and what stands behind its seventh byte is not taken.
  explicit ScanEntry(std::string_view record);

  // Only a lock of exactly "U" is scanned.
  bool unlocked() const { return unlocked_; }
  // Group: the first and the last channel; range: the channels whose stored
  // frequencies the sweep starts and ends at.
  int begin() const { return begin_; }
  int end() const { return end_; }
  // Group: how long each channel is held; range: its speed.
  int dwell() const { return dwell_; }

  // The fields' bytes as the record holds them, as the table shows them.
  std::string_view lockText() const;
  std::string_view text(ScanField field) const;
  // The 7 bytes of the record.
  const std::string& record() const { return record_; }

  // L)ck: "L" becomes "U"; "U", a blank or any other byte becomes "L".
  void toggleLock();
  // A value typed in the editor, cut or blank-padded to the field's width
  // (an empty one blanks the field), and the number it holds.
  void setField(ScanField field, std::string_view typed);

 private:
  void readValues();

  std::string record_;
  bool unlocked_ = false;
  int begin_ = 0;
  int end_ = 0;
  int dwell_ = 0;
};

struct ScanTable {
  std::array<ScanEntry, kScanEntries> groups;
  std::array<ScanEntry, kScanEntries> ranges;
};

std::array<ScanEntry, kScanEntries>& scanEntries(ScanTable& table, ScanTableKind kind);
const std::array<ScanEntry, kScanEntries>& scanEntries(const ScanTable& table, ScanTableKind kind);

// The record number (from 1) of entry `k` (0-5) of a table.
int scanRecordNumber(ScanTableKind kind, int k);
// The table in a file's contents; records beyond the end read as blanks.
ScanTable scanTableFromContents(std::string_view contents);
// The 84 bytes of the file for a table.
std::string scanFileContents(const ScanTable& table);

// Fills the table from the file at `path`, creating an empty file when there
// is none. False with the reason when the file cannot be created or read (it
// is not a regular file, it is too long, or the system refuses it); the
// table is then left as it was.
bool loadScanTable(ScanTable& table, const std::string& path, std::string& reason);
// Replaces the file at `path` with the table, atomically, keeping whatever
// stood behind record 12. A file the user may not write is not replaced. A
// failure leaves the old file as it was; false then, with the reason.
bool saveScanTable(const ScanTable& table, const std::string& path, std::string& reason);

}  // namespace quindle
