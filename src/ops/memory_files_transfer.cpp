// Open, New As and Clear XCVR: the memory files and the transceiver's
// memories, 110 entries at a time.
#include "memfiles/memory_table.h"
#include "ops/memory_channel.h"
#include "ops/memory_file_steps.h"
#include "ops/memory_files.h"
#include "platform/files.h"
#include "program/program.h"
#include "screen/frequency_forms.h"
#include "views/messages.h"

namespace quindle {
namespace {

constexpr const char* kExtension = ".MRY";

void showFileNotFound(Program& program) {
  Screen& screen = program.screen;
  beep(program, 3);
  showMessageAndKeyPrompt(screen, "File not found");
  program.events.waitForKey();
}

// Sends the memory writes one after the other, each confirmed (sent again
// when the set refuses it), counting each once it has left the line, so that
// the count says what the radio has got and the transfer is over only when
// the last write is through. False when the link failed on one (the rest are
// not sent).
[[nodiscard]] bool sendCounted(Program& program, const std::vector<std::string>& commands) {
  int sent = 0;
  for (const std::string& command : commands) {
    if (!program.link.sendConfirmed(command) && program.link.failed()) return false;
    program.link.waitUntilSent();
    showTransferProgress(program, ++sent);
  }
  return true;
}

}  // namespace

std::string memoryWriteOf(int index, const MemoryEntry& entry) {
  Hertz frequency;
  Mode mode = Mode::none;
  if (entry.frequencyHertz && inTuningRange(Hertz{*entry.frequencyHertz})) {
    frequency = Hertz{*entry.frequencyHertz};
    mode = entry.mode;
  }
  // The lock-out goes along with every entry, so that Open leaves the radio
  // skipping the channels the file marks.
  return commands::writeMemory(isTransmitHalf(index), channelOfIndex(index), frequency, mode,
                               entry.lockedOut ? '1' : '0');
}

bool readTransceiverMemories(Program& program, MemoryTable& table) {
  for (int index = 0; index < kMemoryEntries; ++index) {
    std::optional<MemoryReply> reply =
        program.link.readMemory(channelOfIndex(index), isTransmitHalf(index));
    if (!reply) return false;
    setEntry(table, index, memoryEntryOfReply(*reply));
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
  writeItemMessage(program, "Loading XCVR");
  program.memory = loaded;
  program.memoryList.half = 0;
  redrawMemoryListOffscreen(program);

  std::vector<std::string> writes;
  for (int index = 0; index < kMemoryEntries; ++index) {
    writes.push_back(memoryWriteOf(index, entryAt(program.memory, index)));
  }
  return sendCounted(program, writes) ? FileItemOutcome::done : FileItemOutcome::linkFailed;
}

FileItemOutcome newMemoryFileFromTransceiver(Program& program, const std::string& baseName) {
  const std::string fileName = baseName + kExtension;
  writeItemMessage(program, "Reading memories");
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
  for (int index = 0; index < kMemoryEntries; ++index) setEntry(blank, index, MemoryEntry{});
  // The radio is cleared only once the blank file is there and named.
  if (!writeTableAs(program, blank, fileName)) return FileItemOutcome::refused;
  if (!storeMemoryFileBase(program, baseName)) return FileItemOutcome::refused;
  program.core.memoryFileName = fileName;
  program.memory = blank;
  program.memoryList.half = 0;
  redrawMemoryListOffscreen(program);
  program.events.setReceiveState(BindingState::off);
  writeItemMessage(program, "Clearing XCVR");

  std::vector<std::string> clears;
  for (int channel = 0; channel <= 99; ++channel) {
    clears.push_back(commands::clearMemory(channel, false));
  }
  // Then the transmit halves of the split channels.
  for (int channel = 0; channel <= 99; ++channel) {
    if (isSplitChannel(channel)) clears.push_back(commands::clearMemory(channel, true));
  }
  return sendCounted(program, clears) ? FileItemOutcome::done : FileItemOutcome::linkFailed;
}

}  // namespace quindle
