#include "link/rig_status.h"

#include "link/commands.h"
#include "screen/frequency_forms.h"

namespace quindle {
namespace {

void setColumns(std::string& line, int first, const std::string& text) {
  line.resize(16, ' ');
  line.replace(static_cast<std::size_t>(first - 1), text.size(), text);
}

}  // namespace

void resetRigStatus(RigStatus& rig) {
  rig.split = false;
  rig.lastMemoryChannelRead.reset();
  rig.sourceLine[kSourceA] = std::string(14, ' ') + "VA";
  rig.sourceLine[kSourceB] = std::string(14, ' ') + "VB";
  rig.sourceLine[kSourceM] = std::string(16, ' ');
  rig.sourceLine[kSourceMT] = std::string(16, ' ');
  rig.sourceLine[kSourceRule] = std::string(16, '\xC4');
  for (int s = 0; s < 4; ++s) {
    rig.shownMode[s].reset();
    rig.lineChanged[s] = false;
  }
  for (int s = 0; s < 2; ++s) {
    rig.lastVfo[s].reset();
    rig.lastMemory[s].reset();
  }
  rig.changes = ChangeMarks{};
}

void keepOffset(RigStatus& rig, int hertz) {
  const int magnitude = (hertz < 0 ? -hertz : hertz) % 10000;
  rig.report.offsetNegative = hertz < 0;
  rig.report.offsetHertz = hertz < 0 ? -magnitude : magnitude;
}

void takeVfoReply(RigStatus& rig, int source, const VfoReply& reply) {
  if (reply != rig.lastVfo[source]) {
    rig.lastVfo[source] = reply;
    rig.lineChanged[source] = true;
    setColumns(rig.sourceLine[source], 1, displayFrequency(reply.hertz));
  }
}

void showVfoMode(RigStatus& rig, int source) {
  if (rig.vfoMode[source] != rig.shownMode[source]) {
    rig.shownMode[source] = rig.vfoMode[source];
    rig.lineChanged[source] = true;
    setColumns(rig.sourceLine[source], 11, modeNameOf(rig.vfoMode[source]));
  }
}

void takeMemoryReply(RigStatus& rig, int source, const MemoryReply& reply) {
  std::optional<MemoryReply>& last = rig.lastMemory[source - kSourceM];
  if (reply == last && rig.memoryChannel != rig.lastMemoryChannelRead) return;
  rig.mode = reply.mode;
  rig.lastMemoryChannelRead = rig.memoryChannel;
  rig.lineChanged[source] = true;
  last = reply;
  setColumns(rig.sourceLine[source], 1, displayFrequency(reply.hertz));
  setColumns(rig.sourceLine[source], 15, commands::channelDigits(rig.memoryChannel));
  if (rig.mode != rig.shownMode[source]) {
    rig.shownMode[source] = rig.mode;
    rig.lineChanged[source] = true;
    setColumns(rig.sourceLine[source], 11, modeNameOf(rig.mode));
  }
}

}  // namespace quindle
