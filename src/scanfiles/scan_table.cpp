/*
 * Converts between the scan file's fixed-width records and ScanEntry objects, and loads and saves
 * the file. An entry's record bytes are the master copy; its flag and numbers are derived from
 * them and read anew after each change. Loading checks what stands at the path, reads it whole and
 * cuts it into records, and the caller's table is assigned only at the end. Saving joins the
 * records, appends what the old file held behind them and hands the result to replaceFile.
 */
#include "scanfiles/scan_table.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "platform/decimal_text.h"
#include "platform/files.h"

namespace quindle {
namespace {

// Offsets and widths of the fields in a record.
struct FieldPlace {
  std::size_t offset;
  std::size_t width;
};
constexpr FieldPlace kLock{0, 1};
constexpr FieldPlace kBegin{1, 2};
constexpr FieldPlace kEnd{3, 2};
constexpr FieldPlace kDwell{5, 2};

constexpr char kUnlocked = 'U';
constexpr char kLocked = 'L';

FieldPlace placeOf(ScanField field) {
  switch (field) {
    case ScanField::begin:
      return kBegin;
    case ScanField::end:
      return kEnd;
    case ScanField::dwell:
      break;
  }
  return kDwell;
}

// Links are not followed, so a link whose target is missing still counts as something. The error
// code keeps a failure from throwing; a path whose status cannot be read counts as nothing there.
bool somethingAt(const std::string& path) {
  std::error_code error;
  return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

}  // namespace

std::array<ScanEntry, kScanEntries>& scanEntries(ScanTable& table, ScanTableKind kind) {
  return kind == ScanTableKind::groups ? table.groups : table.ranges;
}

const std::array<ScanEntry, kScanEntries>& scanEntries(const ScanTable& table, ScanTableKind kind) {
  return kind == ScanTableKind::groups ? table.groups : table.ranges;
}

// Group 0 is record 1, range 0 is 6 + 0 + 1 = 7 and range 5 is 12.
int scanRecordNumber(ScanTableKind kind, int k) {
  return kScanEntries * static_cast<int>(kind) + k + 1;
}

ScanEntry::ScanEntry() : ScanEntry(std::string_view()) {}

ScanEntry::ScanEntry(std::string_view record) : record_(record.substr(0, kScanRecordLength)) {
  // From here on the record is exactly 7 bytes long, which the fixed offsets used by the other
  // methods rely on.
  record_.resize(kScanRecordLength, ' ');
  readValues();
}

// The view points into the entry's own record, as does that of text(): it must not be used after
// the entry is changed or destroyed.
std::string_view ScanEntry::lockText() const {
  return std::string_view(record_).substr(kLock.offset, kLock.width);
}

std::string_view ScanEntry::text(ScanField field) const {
  const FieldPlace place = placeOf(field);
  return std::string_view(record_).substr(place.offset, place.width);
}

void ScanEntry::toggleLock() {
  record_[kLock.offset] = record_[kLock.offset] == kLocked ? kUnlocked : kLocked;
  readValues();
}

void ScanEntry::setField(ScanField field, std::string_view typed) {
  const FieldPlace place = placeOf(field);
  // Copied before the record changes, so `typed` may itself be a view into this entry. Padding to
  // the full width keeps the fields behind it in place.
  std::string text(typed.substr(0, place.width));
  text.resize(place.width, ' ');
  record_.replace(place.offset, place.width, text);
  readValues();
}

// Must follow every change to record_, or the scan would go by old values.
void ScanEntry::readValues() {
  unlocked_ = record_[kLock.offset] == kUnlocked;
  begin_ = numericValue(text(ScanField::begin));
  end_ = numericValue(text(ScanField::end));
  dwell_ = numericValue(text(ScanField::dwell));
}

ScanTable scanTableFromContents(std::string_view contents) {
  ScanTable table;
  for (ScanTableKind kind : {ScanTableKind::groups, ScanTableKind::ranges}) {
    for (int k = 0; k < kScanEntries; ++k) {
      const std::size_t offset =
          static_cast<std::size_t>(scanRecordNumber(kind, k) - 1) * kScanRecordLength;
      // substr throws when it starts beyond the end, hence the test; a record cut short is passed
      // on as it is and padded by ScanEntry.
      const std::string_view record = offset < contents.size()
                                          ? contents.substr(offset, kScanRecordLength)
                                          : std::string_view();
      scanEntries(table, kind)[static_cast<std::size_t>(k)] = ScanEntry(record);
    }
  }
  return table;
}

std::string scanFileContents(const ScanTable& table) {
  std::string contents;
  contents.reserve(kScanFileLength);
  for (const ScanEntry& entry : table.groups) contents += entry.record();
  for (const ScanEntry& entry : table.ranges) contents += entry.record();
  return contents;
}

bool loadScanTable(ScanTable& table, const std::string& path, std::string& reason) {
  reason.clear();
  if (!fileLength(path)) {
    // Something that is not a regular file (a directory, a pipe that would
    // block the read) is refused; nothing at all gets an empty file.
    if (somethingAt(path)) {
      reason = path + ": not a regular file";
      return false;
    }
    // The new file then takes the same way as an existing one: it reads as empty and gives a table
    // of blanks.
    RecordFile created;
    if (!created.open(path, kScanRecordLength, /*create=*/true)) {
      reason = created.error();
      return false;
    }
  }
  ReadFailure failure = ReadFailure::none;
  std::optional<std::string> contents = readWholeFile(path, kLargestScanFile, &failure);
  if (failure == ReadFailure::tooLong) {
    reason = path + ": too long";
    return false;
  }
  if (!contents) {
    // The second open serves to get a reason for the message; if it succeeds, a general one is
    // given.
    RecordFile probe;
    reason =
        probe.openForReading(path, kScanRecordLength) ? path + ": cannot be read" : probe.error();
    return false;
  }
  table = scanTableFromContents(*contents);
  return true;
}

bool saveScanTable(const ScanTable& table, const std::string& path, std::string& reason) {
  reason.clear();
  std::string contents = scanFileContents(table);
  if (std::optional<std::int64_t> length = fileLength(path)) {
    // An operator who made the file read-only does not want it replaced.
    RecordFile file;
    if (!file.open(path, kScanRecordLength)) {
      reason = file.error();
      return false;
    }
    // The open was a test of permission, and nothing is written through it.
    file.close();
    if (*length > kScanFileLength) {
      ReadFailure failure = ReadFailure::none;
      std::optional<std::string> old = readWholeFile(path, kLargestScanFile, &failure);
      // Without the old bytes the save stops, since going on would lose them.
      if (!old) {
        reason = path + (failure == ReadFailure::tooLong
                             ? ": too long"
                             : ": the bytes behind record 12 cannot be read");
        return false;
      }
      // The size is tested again because the file may have shrunk since its length was taken. Of a
      // 90-byte file, the last 6 bytes are added.
      if (old->size() > contents.size()) contents += old->substr(contents.size());
    }
  }
  return replaceFile(path, contents, reason);
}

}  // namespace quindle
