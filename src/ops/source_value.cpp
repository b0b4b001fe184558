// F2 and F3, Freq and Mode: the frequency or the mode of a VFO or of a
// memory channel.
#include "ops/memory_channel.h"
#include "ops/operation.h"
#include "ops/operations.h"
#include "platform/decimal_text.h"
#include "program/program.h"
#include "screen/frequency_forms.h"

namespace quindle {
namespace {

constexpr std::string_view kModeKeys = "LUCFAR";  // mode digits 1-6

int vfoOf(const std::string& source) {
  return source == "A" ? kFunctionVfoA : kFunctionVfoB;
}

// The second question: the value for the chosen source; empty or "Q" for
// none. A mode comes back as its digit.
std::string askValue(Program& program, SourceValue what) {
  if (what == SourceValue::frequency) {
    return ask(program, Question{MenuStyle::promptOnly, MenuId::sourceFrequency, "KHz/MHz", "", 9,
                                 EntryKind::frequency});
  }
  const std::string key = ask(program, Question{MenuStyle::promptOnly, MenuId::sourceMode, "LUCFAR",
                                                "Mode", 1, EntryKind::hotKey, false, kModeChoices});
  if (key.empty() || key == "Q") return key;
  return std::to_string(kModeKeys.find(key[0]) + 1);
}

}  // namespace

Next setSourceValue(Program& program, SourceValue what) {
  if (!beginMenuOperation(program)) return Next::restart;
  const bool frequency = what == SourceValue::frequency;
  for (;;) {
    const std::string source =
        ask(program,
            Question{MenuStyle::popUp, frequency ? MenuId::sourceFrequency : MenuId::sourceMode,
                     "ABMQ", frequency ? "Freq of" : "Mode of", 1, EntryKind::hotKeyOrChannel});
    if (source.empty() || source == "Q") break;
    const std::string value = askValue(program, what);
    if (value.empty() || value == "Q") continue;  // the source menu again
    if (!applySourceValue(program, what, source, value)) return Next::restart;
    break;
  }
  finishOperation(program);
  return stayUnlessLinkFailed(program);
}

bool applySourceValue(Program& program, SourceValue what, const std::string& source,
                      const std::string& value) {
  RigLink& link = program.link;
  RigStatus& rig = program.rig;
  if (source != "A" && source != "B") return writeMemoryValue(program, what, source, value);
  const int vfo = vfoOf(source);
  // The line shows what was typed at once, and a report brings the radio's
  // value only when it differs from the one before: each command is
  // confirmed, so that the line does not show a value the set refused.
  if (what == SourceValue::frequency) {
    link.sendConfirmed(commands::setVfoFrequency(vfo, std::stoll(value)));
    program.panels.lines.shown[vfo].hertz = std::stoll(value);
    return true;
  }
  const int mode = value[0] - '0';
  if (rig.function == vfo) {
    link.sendConfirmed(commands::setMode(mode));
    program.panels.lines.shown[rig.function].mode = mode;
    return true;
  }
  // The other VFO, or any VFO while the set works from memory: switch to
  // it, set the mode, and go back to where the set was. A refused switch
  // would set the mode of the VFO in use, and no report tells the mode of
  // the other.
  link.sendConfirmed(commands::withLineEnd(commands::selectFunction(vfo)));
  link.sendConfirmed(commands::setMode(mode));
  program.panels.lines.shown[vfo].mode = mode;
  // No report will tell of this VFO's mode while the set works elsewhere.
  rig.vfoMode[vfo] = mode;
  link.sendConfirmed(commands::withLineEnd(commands::selectFunction(rig.function)));
  return true;
}

bool writeMemoryValue(Program& program, SourceValue what, const std::string& source,
                      const std::string& value) {
  std::optional<MemoryReply> reply = readMemorySlot(program, memorySlotOf(source));
  if (!reply) return false;  // nothing is written anywhere
  MemoryReply r = *reply;
  if (what == SourceValue::frequency) {
    if (r.mode == 0) r.mode = 2;  // an empty channel's mode: USB
    r.hertz = std::stoll(value);
  } else {
    // A channel without a frequency (nothing from the megahertz to the tens
    // of hertz) gets 14.275 MHz with its new mode.
    constexpr long long kShown = 100'000'000;  // the digits the display form shows
    if (r.hertz % kShown / 10 == 0) r.hertz = r.hertz / kShown * kShown + 14'275'000 + r.hertz % 10;
    r.mode = value[0] - '0';
  }
  writeMemoryReply(program, r);
  const MemoryEntry stored = memoryEntryOfReply(r);
  storeFrequencyAndMode(program, numericValue(source), stored.frequencyHertz, stored.mode);
  return true;
}

}  // namespace quindle
