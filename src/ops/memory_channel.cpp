#include "ops/memory_channel.h"

#include "ops/memory_writes.h"
#include "program/program.h"
#include "screen/frequency_forms.h"

namespace quindle {
namespace {

constexpr std::size_t kShownFrequencyAt = 9;  // of a memory reply: tens of MHz
constexpr std::size_t kShownFrequencyDigits = 7;
constexpr std::size_t kModeDigitAt = 17;
constexpr std::size_t kLockDigitAt = 18;

char replyAt(const std::string& reply, std::size_t at) {
  return at < reply.size() ? reply[at] : '0';
}

}  // namespace

MemorySlot memorySlotOf(const std::string& typed) {
  const int index = numericValue(typed);
  if (index <= kFirstSplitChannel) return MemorySlot{typed, false};
  return MemorySlot{std::to_string(kFirstSplitChannel + (index - kFirstSplitChannel) / 2),
                    index % 2 == 1};
}

std::optional<std::string> readMemorySlot(Program& program, const MemorySlot& slot) {
  return program.link.exchange(commands::memoryRead(slot.channel, slot.transmitSide));
}

void writeMemoryReply(Program& program, std::string reply) {
  reply[1] = 'w';
  program.link.send(reply);
}

MemoryEntry memoryEntryOfReply(const std::string& reply) {
  MemoryEntry entry;
  long tens = 0;
  for (std::size_t i = kShownFrequencyAt; i < kShownFrequencyAt + kShownFrequencyDigits; ++i) {
    const char c = replyAt(reply, i);
    tens = tens * 10 + (c >= '0' && c <= '9' ? c - '0' : 0);
  }
  if (tens > 0) entry.frequencyHertz = tens * 10;
  const char mode = replyAt(reply, kModeDigitAt);
  entry.mode = validModeDigit(mode) ? mode - '0' : 0;
  entry.lockedOut = replyAt(reply, kLockDigitAt) != '0';
  return entry;
}

void storeFrequencyAndMode(Program& program, int index, std::optional<long> hertz, int mode) {
  if (index < 0 || index >= kMemoryEntries) return;
  setFrequencyAndMode(program.memory, index, hertz, mode);
  storeMemoryEntry(program, index);
}

}  // namespace quindle
