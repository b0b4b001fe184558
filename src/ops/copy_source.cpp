// F5, Copy: the frequency and mode of one source copied to another, or the
// two exchanged. Both sources are read from the program's own copies before
// anything is written, so the second write of an exchange carries the old
// values.
#include "ops/memory_channel.h"
#include "ops/operation.h"
#include "ops/operations.h"
#include "program/program.h"
#include "screen/frequency_forms.h"

namespace quindle {
namespace {

constexpr const char* kLineEnd = "\r";

// One source as read before the writes.
struct CopySlot {
  std::string source;  // "A", "B" or a memory index as the entry gives it
  bool memory = false;
  std::string frequency;  // 11 digits of hertz
  char modeDigit = '0';
};

CopySlot readCopySource(const Program& program, const std::string& source) {
  CopySlot slot;
  slot.source = source;
  slot.memory = source != "A" && source != "B";
  if (slot.memory) {
    const MemoryEntry& entry = entryAt(program.memory, numericValue(source));
    slot.frequency = hertzText(entry.frequencyHertz.value_or(0));
    slot.modeDigit = static_cast<char>('0' + entry.mode);
  } else {
    std::string line = program.rig.sourceLine[source == "A" ? kSourceA : kSourceB];
    line.resize(16, ' ');
    slot.frequency = frequencyDigits(line.substr(0, 9));
    slot.modeDigit = modeDigitOf(line.substr(10, 3));
  }
  return slot;
}

void copyToVfo(Program& program, const CopySlot& from, const CopySlot& to) {
  RigLink& link = program.link;
  RigStatus& rig = program.rig;
  const char letter = to.source[0];
  const int vfo = letter == 'A' ? kFunctionVfoA : kFunctionVfoB;
  link.send(commands::setVfoFrequency(letter, from.frequency) + kLineEnd);
  if (rig.function == vfo) {
    link.send(commands::setMode(from.modeDigit));
    return;
  }
  link.send(commands::selectFunction(vfo));
  link.send(commands::setMode(from.modeDigit));
  rig.vfoMode[vfo] = std::string(1, from.modeDigit);
  link.send(commands::selectFunction(rig.function));
}

// The channel is read first: when the read fails nothing changes, neither
// in the radio nor in the table or the file. Then the radio, then the table
// and the file.
[[nodiscard]] bool copyToMemory(Program& program, const CopySlot& from, const CopySlot& to) {
  std::optional<std::string> reply = readMemorySlot(program, memorySlotOf(to.source));
  if (!reply) return false;
  std::string r = *reply;
  r.replace(6, 11, from.frequency);
  r[17] = from.modeDigit;
  writeMemoryReply(program, r);
  storeFrequencyAndMode(program, numericValue(to.source), numericValue(from.frequency),
                        from.modeDigit - '0');
  return true;
}

[[nodiscard]] bool copyBetween(Program& program, const CopySlot& from, const CopySlot& to) {
  if (to.memory) return copyToMemory(program, from, to);
  copyToVfo(program, from, to);
  return true;
}

}  // namespace

void copySource(Program& program) {
  beginMenuOperation(program);
  const std::string choice = ask(program, Question{MenuStyle::popUp, MenuId::sourceCopy, "CXQ",
                                                   "Choose", 1, EntryKind::hotKey});
  if (choice == "C" || choice == "X") {
    const bool exchange = choice == "X";
    auto askSource = [&](const char* label) {
      return ask(program, Question{MenuStyle::promptOnly, MenuId::sourceCopy, "ABM", label, 1,
                                   EntryKind::hotKeyOrChannel});
    };
    const std::string first = askSource(exchange ? "Src1" : "From");
    const std::string second = first.empty() ? "" : askSource(exchange ? "Src2" : "  To");
    if (!second.empty()) {
      const CopySlot one = readCopySource(program, first);
      const CopySlot two = readCopySource(program, second);
      if (!copyBetween(program, one, two)) return;
      if (exchange && !copyBetween(program, two, one)) return;
    }
  }
  finishOperation(program);
}

}  // namespace quindle
