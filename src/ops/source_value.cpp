// F2 and F3, Freq and Mode: the frequency or the mode of a VFO or of a
// memory channel.
#include "ops/memory_channel.h"
#include "ops/operation.h"
#include "ops/operations.h"
#include "program/program.h"

namespace quindle {
namespace {

// The source the first question names; none for Enter alone, Esc or Q.
std::optional<Source> askSource(Program& program, SourceValue what) {
  const bool frequency = what == SourceValue::frequency;
  const KeyOrSlot answer = askKeyOrChannel(
      program, Question{MenuStyle::popUp, frequency ? MenuId::sourceFrequency : MenuId::sourceMode,
                        "ABMQ", frequency ? "Freq of" : "Mode of", 1, EntryKind::hotKeyOrChannel});
  if (answer.slot) return *answer.slot;
  if (answer.key == "A") return Vfo::a;
  if (answer.key == "B") return Vfo::b;
  return std::nullopt;
}

std::optional<Mode> askMode(Program& program) {
  const std::string key =
      ask(program, Question{MenuStyle::promptOnly, MenuId::sourceMode, modeLetters(), "Mode", 1,
                            EntryKind::hotKey, false, kModeChoices});
  return key.size() == 1 ? modeOfLetter(key[0]) : std::nullopt;
}

// The second question and the action; nothing when no value was given.
std::optional<bool> askAndSet(Program& program, SourceValue what, const Source& source) {
  if (what == SourceValue::frequency) {
    const std::optional<Hertz> frequency =
        askFrequency(program, Question{MenuStyle::promptOnly, MenuId::sourceFrequency, "KHz/MHz",
                                       "", 9, EntryKind::frequency});
    if (!frequency) return std::nullopt;
    return setSourceFrequency(program, source, *frequency);
  }
  const std::optional<Mode> mode = askMode(program);
  if (!mode) return std::nullopt;
  return setSourceMode(program, source, *mode);
}

void setVfoFrequency(Program& program, Vfo vfo, Hertz frequency) {
  // The line shows what was typed at once, and a report brings the radio's
  // value only when it differs from the one before: each command is
  // confirmed, so that the line does not show a value the set refused.
  program.link.sendConfirmed(commands::setVfoFrequency(vfo, frequency));
  program.panels.lines.shown[sourceOf(vfo)].hertz = frequency.count();
}

void setVfoMode(Program& program, Vfo vfo, Mode mode) {
  RigLink& link = program.link;
  RigStatus& rig = program.rig;
  if (rig.function == functionOf(vfo)) {
    link.sendConfirmed(commands::setMode(mode));
    program.panels.lines.shown[sourceOf(vfo)].mode = mode;
    return;
  }
  // The other VFO, or any VFO while the set works from memory: switch to
  // it, set the mode, and go back to where the set was. A refused switch
  // would set the mode of the VFO in use, and no report tells the mode of
  // the other.
  link.sendConfirmed(commands::withLineEnd(commands::selectFunction(functionOf(vfo))));
  link.sendConfirmed(commands::setMode(mode));
  program.panels.lines.shown[sourceOf(vfo)].mode = mode;
  // No report will tell of this VFO's mode while the set works elsewhere.
  rig.vfoMode[indexOf(vfo)] = mode;
  link.sendConfirmed(commands::withLineEnd(commands::selectFunction(rig.function)));
}

// Reads the slot, changes its reply and writes it back, then the memory
// table and file. Nothing changes when the read fails; false then.
template <typename Change>
bool changeMemorySlot(Program& program, const MemorySlot& slot, Change change) {
  std::optional<MemoryReply> reply = readMemorySlot(program, slot);
  if (!reply) return false;  // nothing is written anywhere
  MemoryReply r = *reply;
  change(r);
  writeMemoryReply(program, r);
  const MemoryEntry stored = memoryEntryOfReply(r);
  storeFrequencyAndMode(program, slot.index(), stored.frequencyHertz, stored.mode);
  return true;
}

}  // namespace

Next setSourceValue(Program& program, SourceValue what) {
  if (!beginMenuOperation(program)) return Next::restart;
  for (;;) {
    const std::optional<Source> source = askSource(program, what);
    if (!source) break;
    const std::optional<bool> set = askAndSet(program, what, *source);
    if (!set) continue;  // the source menu again
    if (!*set) return Next::restart;
    break;
  }
  finishOperation(program);
  return stayUnlessLinkFailed(program);
}

bool setSourceFrequency(Program& program, const Source& source, Hertz frequency) {
  if (const Vfo* vfo = std::get_if<Vfo>(&source)) {
    setVfoFrequency(program, *vfo, frequency);
    return true;
  }
  return changeMemorySlot(program, std::get<MemorySlot>(source), [&](MemoryReply& r) {
    if (r.mode == Mode::none) r.mode = Mode::usb;  // an empty channel's mode
    r.hertz = frequency.count();
  });
}

bool setSourceMode(Program& program, const Source& source, Mode mode) {
  if (const Vfo* vfo = std::get_if<Vfo>(&source)) {
    setVfoMode(program, *vfo, mode);
    return true;
  }
  return changeMemorySlot(program, std::get<MemorySlot>(source), [&](MemoryReply& r) {
    // A channel without a frequency (nothing from the megahertz to the tens
    // of hertz) gets 14.275 MHz with its new mode.
    constexpr long long kShown = 100'000'000;  // the digits the display form shows
    if (r.hertz % kShown / 10 == 0) r.hertz = r.hertz / kShown * kShown + 14'275'000 + r.hertz % 10;
    r.mode = mode;
  });
}

}  // namespace quindle
