// Tog Lock: one memory channel locked out of scanning, or taken back in. The
// lock lives in three places kept equal: the entry in the memory table, its
// record in the memory file and the radio's memory channel.
#include <string>

#include "memfiles/memory_table.h"
#include "ops/memory_writes.h"
#include "program/program.h"
#include "scan/scan_menu.h"

namespace quindle {
namespace {

constexpr std::size_t kLockDigit = 18;  // of a memory reply: "1" locked out
constexpr std::size_t kCommandLetter = 1;

// A channel 0-99 as two digits.
std::string twoDigits(int channel) {
  return std::string{static_cast<char>('0' + channel / 10), static_cast<char>('0' + channel % 10)};
}

}  // namespace

bool toggleChannelLock(Program& program) {
  Screen& screen = program.screen;
  writeAt(screen, 22, 8, "Toggle ##:");
  const std::string answer = readAnswerAt(program, 22, 19, EntryKind::suffixedChannel, "GRBMATQ");
  if (answer.empty() || answer == "Q") return true;
  const int index = numericValue(answer);
  const int channel = channelOfIndex(index);
  if (channel < 0) return true;

  // The radio's channel is read before anything changes: when the read
  // fails, the table and the file keep the mark they had, as the radio does.
  std::optional<std::string> reply =
      program.link.exchange(commands::memoryReadUpperCase(twoDigits(channel)));
  if (!reply) return false;

  const bool wasLocked = entryAt(program.memory, index).lockedOut;
  setLockedOut(program.memory, index, !wasLocked);
  storeMemoryEntry(program, index);

  std::string write = *reply;
  write[kLockDigit] = wasLocked ? '0' : '1';
  write[kCommandLetter] = 'W';
  program.link.send(write);
  return true;
}

}  // namespace quindle
