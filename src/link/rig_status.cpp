#include "link/rig_status.h"

#include "link/rig_link.h"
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
  rig.lastMemoryChannelRead = "zz";
  rig.sourceLine[kSourceA] = std::string(14, ' ') + "VA";
  rig.sourceLine[kSourceB] = std::string(14, ' ') + "VB";
  rig.sourceLine[kSourceM] = std::string(16, ' ');
  rig.sourceLine[kSourceMT] = std::string(16, ' ');
  rig.sourceLine[kSourceRule] = std::string(16, '\xC4');
  for (int s = 0; s < 4; ++s) {
    rig.lastReply[s].clear();
    rig.shownMode[s].clear();
    rig.lineChanged[s] = false;
  }
  rig.changes = ChangeMarks{};
}

void takeVfoReply(RigStatus& rig, int source, const std::string& reply) {
  if (reply != rig.lastReply[source]) {
    rig.lastReply[source] = reply;
    rig.lineChanged[source] = true;
    setColumns(rig.sourceLine[source], 1, formatFrequency(reply, 6));
  }
}

void showVfoMode(RigStatus& rig, int source) {
  if (rig.vfoMode[source] != rig.shownMode[source]) {
    rig.shownMode[source] = rig.vfoMode[source];
    rig.lineChanged[source] = true;
    setColumns(rig.sourceLine[source], 11, modeName(rig.vfoMode[source][0]));
  }
}

void takeMemoryReply(RigStatus& rig, int source, const std::string& reply) {
  if (reply == rig.lastReply[source] && rig.memoryChannel != rig.lastMemoryChannelRead) return;
  char mode = replyChar(reply, 18);
  if (validModeDigit(mode)) rig.modeDigit = std::string(1, mode);  // else as the last good one
  rig.modeNumber = rig.modeDigit[0] - '0';
  rig.lastMemoryChannelRead = rig.memoryChannel;
  rig.lineChanged[source] = true;
  rig.lastReply[source] = reply;
  setColumns(rig.sourceLine[source], 1, formatFrequency(reply, 10));
  setColumns(rig.sourceLine[source], 15, rig.memoryChannel);
  if (rig.modeDigit != rig.shownMode[source]) {
    rig.shownMode[source] = rig.modeDigit;
    rig.lineChanged[source] = true;
    setColumns(rig.sourceLine[source], 11, modeName(rig.modeDigit[0]));
  }
}

}  // namespace quindle
