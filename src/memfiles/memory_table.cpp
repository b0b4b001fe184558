#include "memfiles/memory_table.h"

#include <optional>

#include "platform/files.h"

namespace quindle {
namespace {

constexpr std::size_t kSpare = 13;  // the byte of a record that holds nothing

std::string imageOfLength(const std::string& recordImage) {
  std::string image = recordImage.substr(0, kMemoryRecordLength);
  image.resize(kMemoryRecordLength, ' ');
  return image;
}

MemoryEntry& entryAt(MemoryTable& table, int index) {
  return table.entries[static_cast<std::size_t>(index)];
}

bool validIndex(int index) {
  return index >= 0 && index < kMemoryEntries;
}

// The whole table as the contents of a new memory file, with whatever stood
// behind record 110 of the current one. The current file, if there is one,
// must be writable: an operator who made it read-only does not want it
// replaced.
bool writeWholeTable(const MemoryTable& table, const std::string& path, std::string& reason) {
  std::string contents;
  contents.reserve(kMemoryFileLength);
  for (const MemoryEntry& entry : table.entries) contents += recordFromImage(entry.recordImage);
  if (std::optional<std::int64_t> length = fileLength(path)) {
    RecordFile file;
    if (!openMemoryFile(path, file, true)) {
      reason = file.error();
      return false;
    }
    file.close();
    if (*length > kMemoryFileLength) {
      std::optional<std::string> old = readWholeFile(path);
      if (!old) {
        reason = "the bytes behind record 110 cannot be read";
        return false;
      }
      if (old->size() > contents.size()) contents += old->substr(contents.size());
    }
  }
  return replaceFile(path, contents, reason);
}

// Writes mark, frequency and mode of the entry into its record of a memory
// file that has the full 110 records.
bool writeOneRecord(MemoryTable& table, int index, const std::string& path, std::string& reason) {
  RecordFile file;
  if (!openMemoryFile(path, file, true)) {
    reason = file.error();
    return false;
  }
  std::optional<std::string> record = file.readRecord(index + 1);
  if (!record) {
    reason = file.error().empty() ? "record " + std::to_string(index + 1) + " cannot be read"
                                  : file.error();
    return false;
  }
  const std::string image = imageOfLength(entryAt(table, index).recordImage);
  (*record)[3] = image[3];
  record->replace(4, 9, image, 4, 9);
  record->replace(14, 3, image, 14, 3);
  if (!file.writeRecord(index + 1, *record)) {
    reason = file.error();
    return false;
  }
  return true;
}

}  // namespace

int memoryIndexOf(int channel, bool transmitHalf) {
  if (channel < 0 || channel > 99) return -1;
  if (channel < kFirstSplitChannel) return channel;
  return 2 * channel - 90 + (transmitHalf ? 1 : 0);
}

int channelOfIndex(int index) {
  if (!validIndex(index)) return -1;
  if (index < kFirstSplitChannel) return index;
  return kFirstSplitChannel + (index - kFirstSplitChannel) / 2;
}

bool isTransmitHalf(int index) {
  return validIndex(index) && index >= kFirstSplitChannel && (index - kFirstSplitChannel) % 2 == 1;
}

char kindLetterOf(int index) {
  if (index < kFirstSplitChannel) return 'f';
  return isTransmitHalf(index) ? 't' : 'r';
}

MemoryEntry entryFromRecord(const std::string& record) {
  std::string image = imageOfLength(record);
  image[kSpare] = ' ';
  return MemoryEntry{image, shortFormOf(image)};
}

std::string shortFormOf(const std::string& recordImage) {
  const std::string image = imageOfLength(recordImage);
  return image.substr(0, 2) + image.substr(3, 10) + (image[2] == 't' ? "." : " ") +
         image.substr(14, 2);
}

std::string recordFromImage(const std::string& recordImage) {
  std::string record = imageOfLength(recordImage);
  record[kSpare] = ' ';
  return record;
}

void setMemoryEntry(MemoryTable& table, int index, const std::string& recordImage) {
  if (!validIndex(index)) return;
  entryAt(table, index) = MemoryEntry{recordImage, shortFormOf(recordImage)};
}

bool openMemoryFile(const std::string& path, RecordFile& file, bool forWriting) {
  return forWriting ? file.open(path, kMemoryRecordLength)
                    : file.openForReading(path, kMemoryRecordLength);
}

bool loadMemoryTable(MemoryTable& table, const std::string& path) {
  RecordFile file;
  if (!openMemoryFile(path, file)) return false;
  MemoryTable loaded;
  for (int index = 0; index < kMemoryEntries; ++index) {
    std::optional<std::string> record = file.readRecord(index + 1);
    if (!record) return false;
    loaded.entries[static_cast<std::size_t>(index)] = entryFromRecord(*record);
  }
  table = loaded;
  return true;
}

bool writeMemoryFile(const MemoryTable& table, const std::string& path, std::string& reason) {
  return writeWholeTable(table, path, reason);
}

bool writeMemoryRecord(MemoryTable& table, int index, const std::string& path,
                       std::string& reason) {
  if (!validIndex(index)) {
    reason = "no such memory entry";
    return false;
  }
  MemoryEntry& entry = entryAt(table, index);
  entry.recordImage = imageOfLength(entry.recordImage);
  entry.recordImage[kSpare] = ' ';

  // One record written into a file that is missing or cut short would leave
  // the other records as zero bytes or blanks; the whole table is written
  // instead.
  const std::optional<std::int64_t> length = fileLength(path);
  const bool written = length && *length == kMemoryFileLength
                           ? writeOneRecord(table, index, path, reason)
                           : writeWholeTable(table, path, reason);
  entry.shortForm = shortFormOf(entry.recordImage);
  return written;
}

std::string shortReason(const std::string& error) {
  std::size_t colon = error.rfind(": ");
  return colon == std::string::npos ? error : error.substr(colon + 2);
}

}  // namespace quindle
