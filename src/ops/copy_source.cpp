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

// One source as read before the writes.
struct CopySlot {
  Source source;
  // Hertz; nothing while a VFO's line shows no frequency yet.
  std::optional<long long> hertz;
  Mode mode = Mode::none;
};

CopySlot readCopySource(const Program& program, const Source& source) {
  CopySlot slot;
  slot.source = source;
  if (const MemorySlot* memory = std::get_if<MemorySlot>(&source)) {
    const MemoryEntry& entry = entryAt(program.memory, memory->index());
    slot.hertz = entry.frequencyHertz.value_or(0);
    slot.mode = entry.mode;
  } else {
    const SourceShown& shown = program.panels.lines.shown[sourceOf(std::get<Vfo>(source))];
    if (shown.hertz) slot.hertz = shownHertz(*shown.hertz);
    slot.mode = shown.mode.value_or(Mode::none);
  }
  return slot;
}

void copyToVfo(Program& program, const CopySlot& from, Vfo vfo) {
  RigLink& link = program.link;
  RigStatus& rig = program.rig;
  link.send(commands::withLineEnd(commands::setVfoFrequency(vfo, Hertz{*from.hertz})));
  if (rig.function == functionOf(vfo)) {
    link.send(commands::setMode(from.mode));
    return;
  }
  // The other VFO's mode, which no report tells: each step confirmed, as
  // F3 does it.
  link.sendConfirmed(commands::selectFunction(functionOf(vfo)));
  link.sendConfirmed(commands::setMode(from.mode));
  rig.vfoMode[indexOf(vfo)] = from.mode;
  link.sendConfirmed(commands::selectFunction(rig.function));
}

// The channel is read first: when the read fails nothing changes, neither
// in the radio nor in the table or the file. Then the radio, then the table
// and the file.
[[nodiscard]] bool copyToMemory(Program& program, const CopySlot& from, const MemorySlot& to) {
  std::optional<MemoryReply> reply = readMemorySlot(program, to);
  if (!reply) return false;
  MemoryReply r = *reply;
  r.hertz = *from.hertz;
  r.mode = from.mode;
  writeMemoryReply(program, r);
  storeFrequencyAndMode(program, to.index(), static_cast<long>(*from.hertz), from.mode);
  return true;
}

[[nodiscard]] bool copyBetween(Program& program, const CopySlot& from, const CopySlot& to) {
  // A VFO whose line shows no frequency yet has nothing to copy.
  if (!from.hertz) return true;
  if (const MemorySlot* memory = std::get_if<MemorySlot>(&to.source)) {
    return copyToMemory(program, from, *memory);
  }
  copyToVfo(program, from, std::get<Vfo>(to.source));
  return true;
}

}  // namespace

Next copySource(Program& program) {
  if (!beginMenuOperation(program)) return Next::restart;
  const std::string choice = ask(program, Question{MenuStyle::popUp, MenuId::sourceCopy, "CXQ",
                                                   "Choose", 1, EntryKind::hotKey});
  if (choice == "C" || choice == "X") {
    const bool exchange = choice == "X";
    auto askSource = [&](const char* label) -> std::optional<Source> {
      const KeyOrSlot answer =
          askKeyOrChannel(program, Question{MenuStyle::promptOnly, MenuId::sourceCopy, "ABM", label,
                                            1, EntryKind::hotKeyOrChannel, false, kSourceChoices});
      if (answer.slot) return *answer.slot;
      if (answer.key.empty()) return std::nullopt;
      return answer.key == "A" ? Vfo::a : Vfo::b;
    };
    const std::optional<Source> first = askSource(exchange ? "Src1" : "From");
    const std::optional<Source> second =
        first ? askSource(exchange ? "Src2" : "  To") : std::nullopt;
    if (second) {
      const CopySlot one = readCopySource(program, *first);
      const CopySlot two = readCopySource(program, *second);
      if (!copyBetween(program, one, two)) return Next::restart;
      if (exchange && !copyBetween(program, two, one)) return Next::restart;
    }
  }
  finishOperation(program);
  return stayUnlessLinkFailed(program);
}

}  // namespace quindle
