// Open, New As and Clear XCVR: the memory files and the transceiver's
// memories, 110 entries at a time.
#include <cctype>

#include "memfiles/memory_table.h"
#include "ops/memory_file_steps.h"
#include "ops/memory_files.h"
#include "platform/files.h"
#include "program/program.h"
#include "screen/frequency_forms.h"

namespace quindle {
namespace {

constexpr const char* kExtension = ".MRY";
constexpr int kLowestHertz = 30'000;
constexpr int kHighestHertz = 29'999'999;
constexpr const char* kNoFrequency = "00000000000";
constexpr const char* kEmptyText = "  0.000.00    ";  // lock mark to mode of an empty entry

std::string twoDigits(int number) {
  return std::string{static_cast<char>('0' + number / 10 % 10),
                     static_cast<char>('0' + number % 10)};
}

bool isDigit(char c) {
  return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// A frequency in the display form MM.KKK.HH, a blank allowed for the
// leading zero.
bool isDisplayFrequency(std::string_view text) {
  if (text.size() != 9 || text[2] != '.' || text[6] != '.') return false;
  if (text[0] != ' ' && !isDigit(text[0])) return false;
  for (int i : {1, 3, 4, 5, 7, 8}) {
    if (!isDigit(text[static_cast<std::size_t>(i)])) return false;
  }
  return true;
}

bool isModeName(std::string_view name) {
  for (std::size_t d = 0; d * 3 < kModeNames.size(); ++d) {
    if (kModeNames.substr(d * 3, 3) == name) return true;
  }
  return false;
}

void showFileNotFound(Program& program) {
  Screen& screen = program.screen;
  beep(program, 3);
  writeAt(screen, kMessageRow, 5, "File not found");
  writeAt(screen, kMessageRow + 1, 5, "Press any key");
  program.events.waitForKey();
}

// Sends the commands one after the other, counting each once it has left
// the line, so that the count says what the radio has got and the transfer
// is over only when the last command is through. False when the link failed
// on one (the rest are not sent).
[[nodiscard]] bool sendCounted(Program& program, const std::vector<std::string>& commands) {
  int sent = 0;
  for (const std::string& command : commands) {
    if (!sendCommand(program, command)) return false;
    program.link.waitUntilSent();
    showTransferProgress(program, ++sent);
  }
  return true;
}

}  // namespace

std::string memoryWriteOf(int index, const std::string& recordImage) {
  std::string image = recordImage.substr(0, kMemoryRecordLength);
  image.resize(kMemoryRecordLength, ' ');
  // Only digits go into a command: a channel field that holds anything
  // else is the channel of the entry's place in the file.
  std::string channel = image.substr(0, 2);
  if (!isDigit(channel[0]) || !isDigit(channel[1])) channel = twoDigits(channelOfIndex(index));
  const std::string frequency = image.substr(4, 9);
  const std::string mode = image.substr(14, 3);
  std::string hertz = kNoFrequency;
  char modeDigit = '0';
  if (isDisplayFrequency(frequency) && isModeName(mode)) {
    const std::string digits = frequencyDigits(frequency);
    const int value = std::stoi(digits);
    if (value >= kLowestHertz && value <= kHighestHertz) {
      hertz = digits;
      modeDigit = modeDigitOf(mode);
    }
  }
  return commands::writeMemory(image[2] == 't', channel, hertz, modeDigit);
}

std::string recordImageOfReply(int index, const std::string& reply) {
  const char lockMark = replyChar(reply, 19) != '0' ? '.' : ' ';
  return twoDigits(channelOfIndex(index)) + kindLetterOf(index) + lockMark +
         formatFrequency(reply, 10) + " " + modeName(replyChar(reply, 18));
}

bool readTransceiverMemories(Program& program, MemoryTable& table) {
  for (int index = 0; index < kMemoryEntries; ++index) {
    std::optional<std::string> reply = program.link.exchange(
        commands::memoryRead(twoDigits(channelOfIndex(index)), isTransmitHalf(index)));
    if (!reply) return false;
    setMemoryEntry(table, index, recordImageOfReply(index, *reply));
    showTransferProgress(program, index + 1);
  }
  return true;
}

FileItemOutcome openMemoryFileIntoTransceiver(Program& program, const std::string& baseName) {
  const std::string fileName = baseName + kExtension;
  const std::string path = memoryFilePathOf(program, fileName);
  // The whole file is read before anything changes; a file of the wrong
  // length is not a memory file.
  MemoryTable loaded;
  if (fileLength(path) != kMemoryFileLength || !loadMemoryTable(loaded, path)) {
    showFileNotFound(program);
    return FileItemOutcome::refused;
  }
  if (!storeMemoryFileBase(program, baseName)) return FileItemOutcome::refused;
  program.core.memoryFileName = fileName;
  writeItemMessage(program, 6, "Loading XCVR");
  program.memory = loaded;
  program.memoryList.half = 0;
  redrawMemoryListOffscreen(program);

  std::vector<std::string> writes;
  for (int index = 0; index < kMemoryEntries; ++index) {
    writes.push_back(
        memoryWriteOf(index, program.memory.entries[static_cast<std::size_t>(index)].recordImage));
  }
  return sendCounted(program, writes) ? FileItemOutcome::done : FileItemOutcome::linkFailed;
}

FileItemOutcome newMemoryFileFromTransceiver(Program& program, const std::string& baseName) {
  const std::string fileName = baseName + kExtension;
  writeItemMessage(program, 6, "Reading memories");
  // A table read only in part is never made current nor written.
  MemoryTable read;
  if (!readTransceiverMemories(program, read)) return FileItemOutcome::linkFailed;
  if (!writeTableAs(program, read, fileName)) return FileItemOutcome::refused;
  // quindle.def keeps the file it names: the next start-up loads that one.
  program.memory = read;
  program.core.memoryFileName = fileName;
  redrawMemoryListOffscreen(program);
  return FileItemOutcome::done;
}

FileItemOutcome clearTransceiverMemories(Program& program, const std::string& baseName) {
  const std::string fileName = baseName + kExtension;
  MemoryTable blank;
  for (int index = 0; index < kMemoryEntries; ++index) {
    setMemoryEntry(blank, index,
                   twoDigits(channelOfIndex(index)) + kindLetterOf(index) + kEmptyText);
  }
  // The radio is cleared only once the blank file is there and named.
  if (!writeTableAs(program, blank, fileName)) return FileItemOutcome::refused;
  if (!storeMemoryFileBase(program, baseName)) return FileItemOutcome::refused;
  program.core.memoryFileName = fileName;
  program.memory = blank;
  program.memoryList.half = 0;
  redrawMemoryListOffscreen(program);
  program.events.setReceiveState(BindingState::off);
  writeItemMessage(program, 6, "Clearing XCVR");

  std::vector<std::string> clears;
  for (int channel = 0; channel <= 99; ++channel) {
    clears.push_back(commands::clearMemory(twoDigits(channel), false));
  }
  for (int channel = kFirstSplitChannel; channel <= 99; ++channel) {
    clears.push_back(commands::clearMemory(twoDigits(channel), true));
  }
  return sendCounted(program, clears) ? FileItemOutcome::done : FileItemOutcome::linkFailed;
}

}  // namespace quindle
