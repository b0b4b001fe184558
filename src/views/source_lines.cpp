/*
 * Keeps what the source lines show in step with the radio's replies and turns each line into its
 * 16 characters.
 */
#include "views/source_lines.h"

#include "platform/decimal_text.h"
#include "radio/mode.h"
#include "screen/frequency_forms.h"

namespace quindle {
namespace {

void showRadioMode(SourceLines& lines, int source, Mode mode) {
  // A mode set from the keyboard changes only what is shown, so it stays while the radio repeats
  // its old mode and gives way once the radio reports another.
  if (lines.radioMode[source] == mode) return;
  lines.radioMode[source] = mode;
  lines.shown[source].mode = mode;
}

}  // namespace

void showSourceReads(SourceLines& lines, const RigStatus& rig, const SourceReads& reads) {
  for (Vfo vfo : {Vfo::a, Vfo::b}) {
    const int source = sourceOf(vfo);
    if (reads.source[source] == SourceRead::notRead) continue;
    if (reads.source[source] == SourceRead::taken) {
      // A read marked taken must have its reply stored, as it is dereferenced unchecked.
      lines.shown[source].hertz = rig.lastVfo[indexOf(vfo)]->hertz;
    }
    showRadioMode(lines, source, rig.vfoMode[indexOf(vfo)]);
  }
  for (int source : {kSourceM, kSourceMT}) {
    if (reads.source[source] != SourceRead::taken) continue;
    const MemoryReply& reply = *rig.lastMemory[source - kSourceM];
    lines.shown[source].hertz = reply.hertz;
    lines.shown[source].channel = rig.memoryChannel;
    showRadioMode(lines, source, reply.mode);
  }
}

std::string sourceLineText(const SourceLines& lines, int source) {
  if (source < kSourceA || source > kSourceMT) return std::string(16, '\xC4');
  const SourceShown& shown = lines.shown[source];
  std::string tail = "  ";
  if (source == kSourceA) tail = "VA";
  if (source == kSourceB) tail = "VB";
  if (shown.channel) tail = twoDigits(*shown.channel);
  // The widths add up to 9 + 1 + 3 + 1 + 2 = 16, whether or not a value is known.
  return (shown.hertz ? displayFrequency(*shown.hertz) : std::string(9, ' ')) + " " +
         modeField(shown.mode.value_or(Mode::none)) + " " + tail;
}

}  // namespace quindle
