// The program's mirror of the transceiver's memory channels.
//
// The table has an entry for each memory slot, by its index (radio/channel.h:
// 0-89 the plain channels, then receive and transmit half of 90, of 91, ...
// of 99). Record r (from 1) of a memory file holds index r - 1.
//
// An entry is its frequency, mode and lock-out; its channel and half follow
// from its index. A memory file record, 17 bytes of CP437 text:
//   0-1 channel "00".."99", 2 kind ("f" plain, "r" receive, "t" transmit),
//   3 lock mark ("." locked out of scanning), 4-12 frequency MM.KKK.HH,
//   13 spare (ignored on reading, written as a blank), 14-16 mode name.
// The record text is read and built here only. A record that does not read
// as an entry of its place (a channel or kind out of place, a frequency or
// mode in no form this file knows, or one written differently from how the
// program writes it) is kept as it stands, so that it is shown and saved
// unchanged until an operation changes a field of it.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "radio/channel.h"
#include "radio/mode.h"

namespace quindle {

class RecordFile;

constexpr int kMemoryEntries = kMemorySlots;
constexpr int kMemoryRecordLength = 17;
constexpr int kMemoryFileLength = kMemoryEntries * kMemoryRecordLength;  // 1870

struct MemoryEntry {
  // In steps of 10 Hz below 100 MHz, as a record holds it; empty for an
  // empty channel (" 0.000.00").
  std::optional<long> frequencyHertz;
  Mode mode = Mode::none;
  bool lockedOut = false;
  // Only for a record that does not read as an entry: its 17 bytes as they
  // stand, the spare byte a blank. The values above are then what can be
  // read from it: locked out for the lock mark "."; frequency and mode when
  // both are in their forms (a blank frequency is empty), else none.
  std::string rawRecord;

  bool operator==(const MemoryEntry&) const = default;
};

struct MemoryTable;
// The entry at `index`; for an index outside 0-109 a blank record.
const MemoryEntry& entryAt(const MemoryTable& table, int index);
// Makes the entry at `index` hold `entry` as its record holds it (the
// frequency cut to 10 Hz steps); an entry that carries a raw record is that
// record read afresh. An index outside 0-109 is ignored.
void setEntry(MemoryTable& table, int index, const MemoryEntry& entry);

// The 110 entries, read with entryAt and changed with setEntry and the
// setters below, so that every entry is what its record reads as.
struct MemoryTable {
 public:
  // Entries never filled (no memory file loaded) are blank records.
  MemoryTable();
  bool operator==(const MemoryTable&) const = default;

 private:
  friend const MemoryEntry& entryAt(const MemoryTable& table, int index);
  friend void setEntry(MemoryTable& table, int index, const MemoryEntry& entry);
  std::array<MemoryEntry, kMemoryEntries> entries_;
};

// The kind letter a record at the index holds: "f", "r" or "t".
char kindLetterOf(int index);

// One or two fields of an entry changed; a kept record changes in those
// fields only, and reads as an entry from then on if it now does.
void setLockedOut(MemoryTable& table, int index, bool lockedOut);
void setFrequency(MemoryTable& table, int index, std::optional<long> hertz);
void setFrequencyAndMode(MemoryTable& table, int index, std::optional<long> hertz, Mode mode);

// The entry a 17-byte record at `index` holds.
MemoryEntry entryOfRecord(int index, std::string_view record);
// The 17 bytes written for the entry at `index`, the spare byte a blank.
std::string recordOf(int index, const MemoryEntry& entry);
// The 1870 bytes of a memory file holding the table.
std::string memoryFileContents(const MemoryTable& table);

// The texts of a record's fields, for those who show an entry or must say
// which field of a kept record does not read.
struct MemoryRecordFields {
  std::string channel;    // 2
  char kind = ' ';        // "f", "r" or "t"
  char lockMark = ' ';    // "." locked out
  std::string frequency;  // 9, MM.KKK.HH
  std::string mode;       // 3
};
MemoryRecordFields fieldsOf(int index, const MemoryEntry& entry);
// The hertz of a frequency field: 0 for an empty one (" 0.000.00" or
// blanks); nothing when it is not in the form MM.KKK.HH (a leading blank or
// digit).
std::optional<long> frequencyOfField(std::string_view text);
// The mode of a mode field; nothing for a name the file does not hold.
std::optional<Mode> modeOfField(std::string_view name);

// The memory file at `path`, for records of 17 bytes: for reading or, with
// `forWriting`, for reading and writing. A missing file is not created: the
// writers below create what they need. False with the reason in
// file.error().
bool openMemoryFile(const std::string& path, RecordFile& file, bool forWriting = false);
// Fills the table from the bytes of a memory file: its 110 records, each
// read as entryOfRecord reads it; bytes behind record 110 are not looked at.
// False when fewer than 1870 bytes are given, in which case the table is
// left as it was.
bool loadMemoryTableFromBytes(MemoryTable& table, std::string_view bytes);
// Fills the table from the memory file at `path`, as loadMemoryTableFromBytes
// does from its first 1870 bytes (no more are read). False when its 110
// records cannot all be read, in which case the table is left as it was.
bool loadMemoryTable(MemoryTable& table, const std::string& path);
// Replaces the memory file at `path` with the whole table, atomically: the
// file holds exactly the 110 records afterwards, whatever it held before. A
// failure leaves the old file as it was; false then, with the reason.
bool writeMemoryFile(const MemoryTable& table, const std::string& path, std::string& reason);

// A memory file's backup: the previous contents of a file that an operation
// replaced with different ones, one generation, beside it as NAME.BAK (the
// extension ".MRY" replaced, any other kept; an existing backup in other
// letter case is the one replaced). Listings of memory files do not show it.
constexpr const char* kMemoryFileExtension = ".MRY";
constexpr const char* kBackupExtension = ".BAK";
std::string backupPathOf(const std::string& path);
// Before `path` is replaced with `newContents`: when it exists and holds
// something else, writes its contents as its backup, atomically (a new file
// renamed into place). True when there is nothing to keep or it was kept;
// false with the reason when the old file cannot be read or the backup not
// written, in which case the caller must not replace the file. An old file
// longer than kLargestKeptFile is not a memory file anyone keeps bytes of:
// it is not read, and not replaced.
constexpr std::size_t kLargestKeptFile = 1 << 20;
bool keepBackupBeforeReplacing(const std::string& path, const std::string& newContents,
                               std::string& reason);

enum class WriteOutcome {
  written,
  backupFailed,  // the old file could not be kept: nothing was written
  failed,        // the file could not be written: it is as it was
};
// As writeMemoryFile, for an operation that replaces one file with another
// table (Save As, New As, Clear XCVR): the previous file is kept as its
// backup first when its content differs.
WriteOutcome replaceMemoryFile(const MemoryTable& table, const std::string& path,
                               std::string& reason);
// Writes the lock mark, frequency and mode of the entry at `index` into its
// record of the memory file at `path`. Channel, kind and spare byte of the
// file record stay as they were. A file that has gone missing or is no
// longer 1870 bytes gets the whole table instead. False with the reason
// when the file could not be written.
bool writeMemoryRecord(const MemoryTable& table, int index, const std::string& path,
                       std::string& reason);

// The last part of a "<place>: <reason>" error text, the part worth showing.
std::string shortReason(const std::string& error);

}  // namespace quindle
