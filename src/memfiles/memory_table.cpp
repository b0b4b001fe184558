#include "memfiles/memory_table.h"

#include "platform/ascii_text.h"
#include "platform/decimal_text.h"
#include "platform/files.h"
#include "radio/hertz.h"
#include "screen/frequency_forms.h"

namespace quindle {
namespace {

// Where the fields stand in a record (from 0).
constexpr std::size_t kChannelAt = 0;
constexpr std::size_t kKindAt = 2;
constexpr std::size_t kLockMarkAt = 3;
constexpr std::size_t kFrequencyAt = 4;
constexpr std::size_t kFrequencyWidth = 9;
constexpr std::size_t kSpareAt = 13;
constexpr std::size_t kModeAt = 14;
constexpr std::size_t kModeWidth = 3;

constexpr char kLocked = '.';
constexpr std::string_view kEmptyFrequency = " 0.000.00";
constexpr long kFrequencyLimit = 100'000'000;  // a record holds tens of MHz at most

bool validIndex(int index) {
  return index >= 0 && index < kMemoryEntries;
}

// A record cut or padded with blanks to 17 bytes, its spare byte a blank.
std::string recordOfLength(std::string_view text) {
  std::string record(text.substr(0, kMemoryRecordLength));
  record.resize(kMemoryRecordLength, ' ');
  // Blanked before any comparison, so that a stray spare byte alone does not make entryOfRecord
  // keep a record raw.
  record[kSpareAt] = ' ';
  return record;
}

const MemoryEntry& neverFilled() {
  static const MemoryEntry blank{std::nullopt, Mode::none, false,
                                 std::string(kMemoryRecordLength, ' ')};
  return blank;
}

std::string frequencyFieldOf(std::optional<long> hertz) {
  if (!hertz || *hertz <= 0) return std::string(kEmptyFrequency);
  return formatFrequency(hertzText(Hertz{*hertz % kFrequencyLimit}), 4);
}

std::string recordOfFields(const MemoryRecordFields& fields) {
  return fields.channel + fields.kind + fields.lockMark + fields.frequency + " " + fields.mode;
}

MemoryRecordFields fieldsOfRecord(const std::string& record) {
  return MemoryRecordFields{record.substr(kChannelAt, 2), record[kKindAt], record[kLockMarkAt],
                            record.substr(kFrequencyAt, kFrequencyWidth),
                            record.substr(kModeAt, kModeWidth)};
}

// Changes fields of the entry at `index` and reads it afresh.
template <typename Change>
void changeFields(MemoryTable& table, int index, Change change) {
  if (!validIndex(index)) return;
  // These are copies of the texts, taken from the raw record if there is one. A record with
  // channel "07" kept at index 5 therefore still says "07" after its lock mark changes, and
  // reading it afresh decides again whether it stays raw.
  MemoryRecordFields fields = fieldsOf(index, entryAt(table, index));
  change(fields);
  setEntry(table, index, entryOfRecord(index, recordOfFields(fields)));
}

// The whole table as the contents of a memory file: exactly its 110
// records, whatever length the file had before. The current file, if there
// is one, must be writable: an operator who made it read-only does not want
// it replaced. With `keepBackup`, a current file whose content differs is
// kept as its backup first, and stays untouched when that fails.
WriteOutcome writeWholeTable(const MemoryTable& table, const std::string& path, bool keepBackup,
                             std::string& reason) {
  const std::string contents = memoryFileContents(table);
  if (fileLength(path)) {
    RecordFile file;
    // Renaming a new file over an old one needs no write permission on the old one, so opening it
    // for writing is what finds a read-only file.
    if (!openMemoryFile(path, file, true)) {
      reason = file.error();
      return WriteOutcome::failed;
    }
    file.close();
    if (keepBackup && !keepBackupBeforeReplacing(path, contents, reason)) {
      return WriteOutcome::backupFailed;
    }
  }
  return replaceFile(path, contents, reason) ? WriteOutcome::written : WriteOutcome::failed;
}

// Writes mark, frequency and mode of the entry into its record of a memory
// file that has the full 110 records.
bool writeOneRecord(const MemoryTable& table, int index, const std::string& path,
                    std::string& reason) {
  RecordFile file;
  if (!openMemoryFile(path, file, true)) {
    reason = file.error();
    return false;
  }
  // File records count from 1: index 0 is record 1 and index 109 is record 110.
  std::optional<std::string> record = file.readRecord(index + 1);
  if (!record) {
    reason = file.error().empty() ? "record " + std::to_string(index + 1) + " cannot be read"
                                  : file.error();
    return false;
  }
  const MemoryRecordFields fields = fieldsOf(index, entryAt(table, index));
  (*record)[kLockMarkAt] = fields.lockMark;
  record->replace(kFrequencyAt, kFrequencyWidth, fields.frequency);
  record->replace(kModeAt, kModeWidth, fields.mode);
  if (!file.writeRecord(index + 1, *record)) {
    reason = file.error();
    return false;
  }
  return true;
}

}  // namespace

MemoryTable::MemoryTable() {
  entries_.fill(neverFilled());
}

char kindLetterOf(int index) {
  if (!isSplitChannel(channelOfIndex(index))) return 'f';
  return isTransmitHalf(index) ? 't' : 'r';
}

const MemoryEntry& entryAt(const MemoryTable& table, int index) {
  // The reference points into the table, so a later setEntry at this index changes what it shows;
  // copy the entry to keep the old values.
  return validIndex(index) ? table.entries_[static_cast<std::size_t>(index)] : neverFilled();
}

void setEntry(MemoryTable& table, int index, const MemoryEntry& entry) {
  if (!validIndex(index)) return;
  // The new entry is complete before it is assigned, so `entry` may itself be a reference into
  // this table.
  table.entries_[static_cast<std::size_t>(index)] = entryOfRecord(index, recordOf(index, entry));
}

void setLockedOut(MemoryTable& table, int index, bool lockedOut) {
  changeFields(table, index,
               [&](MemoryRecordFields& fields) { fields.lockMark = lockedOut ? kLocked : ' '; });
}

void setFrequency(MemoryTable& table, int index, std::optional<long> hertz) {
  changeFields(table, index,
               [&](MemoryRecordFields& fields) { fields.frequency = frequencyFieldOf(hertz); });
}

void setFrequencyAndMode(MemoryTable& table, int index, std::optional<long> hertz, Mode mode) {
  changeFields(table, index, [&](MemoryRecordFields& fields) {
    fields.frequency = frequencyFieldOf(hertz);
    fields.mode = modeField(mode);
  });
}

MemoryEntry entryOfRecord(int index, std::string_view text) {
  const std::string record = recordOfLength(text);
  const MemoryRecordFields fields = fieldsOfRecord(record);
  MemoryEntry entry;
  entry.lockedOut = fields.lockMark == kLocked;
  const std::optional<long> hertz = frequencyOfField(fields.frequency);
  const std::optional<Mode> mode = modeOfField(fields.mode);
  if (hertz && mode) {
    if (*hertz > 0) entry.frequencyHertz = *hertz;
    entry.mode = *mode;
  }
  // An entry is what the program would write for it, byte for byte.
  if (recordOf(index, entry) != record) entry.rawRecord = record;
  return entry;
}

std::string recordOf(int index, const MemoryEntry& entry) {
  return recordOfFields(fieldsOf(index, entry));
}

std::string memoryFileContents(const MemoryTable& table) {
  std::string contents;
  contents.reserve(kMemoryFileLength);
  for (int index = 0; index < kMemoryEntries; ++index) {
    contents += recordOf(index, entryAt(table, index));
  }
  return contents;
}

MemoryRecordFields fieldsOf(int index, const MemoryEntry& entry) {
  if (!entry.rawRecord.empty()) return fieldsOfRecord(recordOfLength(entry.rawRecord));
  return MemoryRecordFields{twoDigits(channelOfIndex(index)), kindLetterOf(index),
                            entry.lockedOut ? kLocked : ' ', frequencyFieldOf(entry.frequencyHertz),
                            modeField(entry.mode)};
}

std::optional<long> frequencyOfField(std::string_view text) {
  if (text == std::string(kFrequencyWidth, ' ')) return 0;
  // The length is tested first, which keeps the indexing here and below inside the text.
  if (text.size() != kFrequencyWidth || text[2] != '.' || text[6] != '.') return std::nullopt;
  if (text[0] != ' ' && !isDigit(text[0])) return std::nullopt;
  // The points and the first place are settled, so these six must be digits: "14.250.00" passes,
  // "14.25 .00" fails at position 5.
  for (std::size_t i : {1, 3, 4, 5, 7, 8}) {
    if (!isDigit(text[i])) return std::nullopt;
  }
  return std::stol(frequencyDigits(text));
}

std::optional<Mode> modeOfField(std::string_view name) {
  if (name.size() != 3) return std::nullopt;
  return modeOfName(name);
}

bool openMemoryFile(const std::string& path, RecordFile& file, bool forWriting) {
  return forWriting ? file.open(path, kMemoryRecordLength)
                    : file.openForReading(path, kMemoryRecordLength);
}

bool loadMemoryTableFromBytes(MemoryTable& table, std::string_view bytes) {
  if (bytes.size() < static_cast<std::size_t>(kMemoryFileLength)) return false;
  MemoryTable loaded;
  for (int index = 0; index < kMemoryEntries; ++index) {
    const std::size_t offset = static_cast<std::size_t>(index) * kMemoryRecordLength;
    setEntry(loaded, index, entryOfRecord(index, bytes.substr(offset, kMemoryRecordLength)));
  }
  table = loaded;
  return true;
}

bool loadMemoryTable(MemoryTable& table, const std::string& path) {
  // The whole file as one record: its first 1870 bytes, or nothing when it
  // is shorter, so that a file of any size costs one bounded read.
  RecordFile file;
  if (!file.openForReading(path, kMemoryFileLength)) return false;
  const std::optional<std::string> records = file.readRecord(1);
  return records && loadMemoryTableFromBytes(table, *records);
}

bool writeMemoryFile(const MemoryTable& table, const std::string& path, std::string& reason) {
  return writeWholeTable(table, path, false, reason) == WriteOutcome::written;
}

WriteOutcome replaceMemoryFile(const MemoryTable& table, const std::string& path,
                               std::string& reason) {
  return writeWholeTable(table, path, true, reason);
}

std::string backupPathOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string directory = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos && sameIgnoringCase(name.substr(dot), kMemoryFileExtension)) {
    name.erase(dot);
  }
  name = nameOnDisk(directory, name + kBackupExtension);
  return slash == std::string::npos ? name : directory + name;
}

bool keepBackupBeforeReplacing(const std::string& path, const std::string& newContents,
                               std::string& reason) {
  if (!fileLength(path)) return true;  // nothing to keep
  ReadFailure failure = ReadFailure::none;
  std::optional<std::string> old = readWholeFile(path, kLargestKeptFile, &failure);
  if (!old) {
    reason = path + (failure == ReadFailure::tooLong ? ": too long" : ": cannot be read");
    return false;
  }
  if (*old == newContents) return true;
  return replaceFile(backupPathOf(path), *old, reason);
}

bool writeMemoryRecord(const MemoryTable& table, int index, const std::string& path,
                       std::string& reason) {
  if (!validIndex(index)) {
    reason = "no such memory entry";
    return false;
  }
  // One record written into a file that is missing or cut short would leave
  // the other records as zero bytes or blanks; the whole table is written
  // instead.
  const std::optional<std::int64_t> length = fileLength(path);
  // Only a file of exactly 1870 bytes is changed in place; one of 1869 or 1887 is replaced as a
  // whole, without a backup.
  return length && *length == kMemoryFileLength
             ? writeOneRecord(table, index, path, reason)
             : writeWholeTable(table, path, false, reason) == WriteOutcome::written;
}

std::string shortReason(const std::string& error) {
  std::size_t colon = error.rfind(": ");
  return colon == std::string::npos ? error : error.substr(colon + 2);
}

}  // namespace quindle
