#include "views/source_lines.h"

#include "platform/decimal_text.h"
#include "screen/frequency_forms.h"

namespace quindle {
namespace {

void showRadioMode(SourceLines& lines, int source, int mode) {
  if (lines.radioMode[source] == mode) return;
  lines.radioMode[source] = mode;
  lines.shown[source].mode = mode;
}

}  // namespace

void showSourceReads(SourceLines& lines, const RigStatus& rig, const SourceReads& reads) {
  for (int vfo : {kSourceA, kSourceB}) {
    if (reads.source[vfo] == SourceRead::notRead) continue;
    if (reads.source[vfo] == SourceRead::taken) lines.shown[vfo].hertz = rig.lastVfo[vfo]->hertz;
    showRadioMode(lines, vfo, rig.vfoMode[vfo]);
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
  return (shown.hertz ? displayFrequency(*shown.hertz) : std::string(9, ' ')) + " " +
         (shown.mode ? modeNameOf(*shown.mode) : std::string(3, ' ')) + " " + tail;
}

}  // namespace quindle
