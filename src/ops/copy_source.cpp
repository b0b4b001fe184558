// F5, Copy: the frequency and mode of one source copied to another, or the
// two exchanged. Both sources are read from the program's own copies before
// anything is written, so the second write of an exchange carries the old
// values.
#include "ops/memory_channel.h"
#include "ops/operation.h"
#include "ops/operations.h"
#include "platform/decimal_text.h"
#include "program/program.h"
#include "screen/frequency_forms.h"

namespace quindle {
namespace {

// One source as read before the writes.
struct CopySlot {
  std::string source;  // "A", "B" or a memory index as the entry gives it
  bool memory = false;
  // Hertz; nothing while a VFO's line shows no frequency yet.
  std::optional<long long> hertz;
  int mode = 0;
};

CopySlot readCopySource(const Program& program, const std::string& source) {
  CopySlot slot;
  slot.source = source;
  slot.memory = source != "A" && source != "B";
  if (slot.memory) {
    const MemoryEntry& entry = entryAt(program.memory, numericValue(source));
    slot.hertz = entry.frequencyHertz.value_or(0);
    slot.mode = entry.mode;
  } else {
    const SourceShown& shown = program.panels.lines.shown[source == "A" ? kSourceA : kSourceB];
    if (shown.hertz) slot.hertz = shownHertz(*shown.hertz);
    slot.mode = shown.mode.value_or(0);
  }
  return slot;
}

void copyToVfo(Program& program, const CopySlot& from, const CopySlot& to) {
  RigLink& link = program.link;
  RigStatus& rig = program.rig;
  const int vfo = to.source[0] == 'A' ? kFunctionVfoA : kFunctionVfoB;
  link.send(commands::withLineEnd(commands::setVfoFrequency(vfo, *from.hertz)));
  if (rig.function == vfo) {
    link.send(commands::setMode(from.mode));
    return;
  }
  // The other VFO's mode, which no report tells: each step confirmed, as
  // F3 does it.
  link.sendConfirmed(commands::selectFunction(vfo));
  link.sendConfirmed(commands::setMode(from.mode));
  rig.vfoMode[vfo] = from.mode;
  link.sendConfirmed(commands::selectFunction(rig.function));
}

// The channel is read first: when the read fails nothing changes, neither
// in the radio nor in the table or the file. Then the radio, then the table
// and the file.
[[nodiscard]] bool copyToMemory(Program& program, const CopySlot& from, const CopySlot& to) {
  std::optional<MemoryReply> reply = readMemorySlot(program, memorySlotOf(to.source));
  if (!reply) return false;
  MemoryReply r = *reply;
  r.hertz = *from.hertz;
  r.mode = from.mode;
  writeMemoryReply(program, r);
  storeFrequencyAndMode(program, numericValue(to.source), static_cast<long>(*from.hertz),
                        from.mode);
  return true;
}

[[nodiscard]] bool copyBetween(Program& program, const CopySlot& from, const CopySlot& to) {
  // A VFO whose line shows no frequency yet has nothing to copy.
  if (!from.hertz) return true;
  if (to.memory) return copyToMemory(program, from, to);
  copyToVfo(program, from, to);
  return true;
}

}  // namespace

Next copySource(Program& program) {
  if (!beginMenuOperation(program)) return Next::restart;
  const std::string choice = ask(program, Question{MenuStyle::popUp, MenuId::sourceCopy, "CXQ",
                                                   "Choose", 1, EntryKind::hotKey});
  if (choice == "C" || choice == "X") {
    const bool exchange = choice == "X";
    auto askSource = [&](const char* label) {
      return ask(program, Question{MenuStyle::promptOnly, MenuId::sourceCopy, "ABM", label, 1,
                                   EntryKind::hotKeyOrChannel, false, kSourceChoices});
    };
    const std::string first = askSource(exchange ? "Src1" : "From");
    const std::string second = first.empty() ? "" : askSource(exchange ? "Src2" : "  To");
    if (!second.empty()) {
      const CopySlot one = readCopySource(program, first);
      const CopySlot two = readCopySource(program, second);
      if (!copyBetween(program, one, two)) return Next::restart;
      if (exchange && !copyBetween(program, two, one)) return Next::restart;
    }
  }
  finishOperation(program);
  return stayUnlessLinkFailed(program);
}

}  // namespace quindle
