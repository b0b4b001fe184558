#include "memfiles/memory_table.h"

#include <optional>

#include "core/program.h"
#include "memfiles/memory_file_error.h"
#include "platform/files.h"
#include "screen/memory_list.h"

namespace quindle {
namespace {

constexpr std::size_t kSpare = 13;  // the byte of a record that holds nothing

std::string imageOfLength(const std::string& recordImage) {
  std::string image = recordImage.substr(0, kMemoryRecordLength);
  image.resize(kMemoryRecordLength, ' ');
  return image;
}

MemoryEntry& entryAt(Program& program, int index) {
  return program.memory.entries[static_cast<std::size_t>(index)];
}

bool validIndex(int index) {
  return index >= 0 && index < kMemoryEntries;
}

// The whole table as the contents of a new memory file, with whatever stood
// behind record 110 of the current one. The current file, if there is one,
// must be writable: an operator who made it read-only does not want it
// replaced.
bool writeWholeTable(Program& program, std::string& reason) {
  std::string contents;
  contents.reserve(kMemoryFileLength);
  for (const MemoryEntry& entry : program.memory.entries) {
    contents += recordFromImage(entry.recordImage);
  }
  const std::string path = pathInWorkingDirectory(program, program.core.memoryFileName);
  if (std::optional<std::int64_t> length = fileLength(path)) {
    RecordFile file;
    if (!openMemoryFile(program, file, true)) {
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
bool writeOneRecord(Program& program, int index, std::string& reason) {
  RecordFile file;
  if (!openMemoryFile(program, file, true)) {
    reason = file.error();
    return false;
  }
  std::optional<std::string> record = file.readRecord(index + 1);
  if (!record) {
    reason = file.error().empty() ? "record " + std::to_string(index + 1) + " cannot be read"
                                  : file.error();
    return false;
  }
  const std::string image = imageOfLength(entryAt(program, index).recordImage);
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

void setMemoryEntry(Program& program, int index, const std::string& recordImage) {
  if (!validIndex(index)) return;
  entryAt(program, index) = MemoryEntry{recordImage, shortFormOf(recordImage)};
}

bool openMemoryFile(Program& program, RecordFile& file, bool forWriting) {
  const std::string path = pathInWorkingDirectory(program, program.core.memoryFileName);
  return forWriting ? file.open(path, kMemoryRecordLength)
                    : file.openForReading(path, kMemoryRecordLength);
}

bool loadMemoryTable(Program& program) {
  RecordFile file;
  if (!openMemoryFile(program, file)) return false;
  MemoryTable loaded;
  for (int index = 0; index < kMemoryEntries; ++index) {
    std::optional<std::string> record = file.readRecord(index + 1);
    if (!record) return false;
    loaded.entries[static_cast<std::size_t>(index)] = entryFromRecord(*record);
  }
  program.memory = loaded;
  return true;
}

bool saveMemoryTable(Program& program) {
  std::string reason;
  if (writeWholeTable(program, reason)) return true;
  reportMemoryFileError(program, "not saved", shortReason(reason));
  return false;
}

bool storeMemoryEntry(Program& program, int index) {
  if (!validIndex(index)) return false;
  MemoryEntry& entry = entryAt(program, index);
  entry.recordImage = imageOfLength(entry.recordImage);
  entry.recordImage[kSpare] = ' ';

  // One record written into a file that is missing or cut short would leave
  // the other records as zero bytes or blanks; the whole table is written
  // instead.
  const std::string path = pathInWorkingDirectory(program, program.core.memoryFileName);
  const std::optional<std::int64_t> length = fileLength(path);
  std::string reason;
  const bool written = length && *length == kMemoryFileLength
                           ? writeOneRecord(program, index, reason)
                           : writeWholeTable(program, reason);

  entry.shortForm = shortFormOf(entry.recordImage);
  if (memoryIndexShown(program, index)) redrawMemoryEntry(program, index);
  if (!written) reportMemoryFileError(program, "not written", shortReason(reason));
  return written;
}

void redrawMemoryEntry(Program& program, int index) {
  if (!validIndex(index)) return;
  Screen& screen = program.screen;
  const int current = currentMemoryChannel(program);
  // A receive half brings its transmit half along; a transmit half is drawn
  // alone, since the entry after it belongs to the next channel.
  const int last = index >= kFirstSplitChannel && !isTransmitHalf(index) ? index + 1 : index;
  for (int i = index; i <= last; ++i) {
    if (channelOfIndex(i) == current) {
      screen.reverseHighlight = 1;
      useAccentColours(screen);
    } else {
      screen.reverseHighlight = 0;
      useNormalColours(screen);
    }
    if (!locateMemoryEntry(program, i)) continue;
    const std::string& image = entryAt(program, i).recordImage;
    writeText(screen, screen.displayMode == 1 ? shortFormOf(image) : imageOfLength(image));
  }
  screen.reverseHighlight = 0;
  useNormalColours(screen);
}

}  // namespace quindle
