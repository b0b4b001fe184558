#include "link/information_reply.h"

#include "core/program.h"
#include "screen/frequency_forms.h"
#include "screen/status_panels.h"

namespace quindle {
namespace {

int flagValue(char c) {
  return c >= '0' && c <= '9' ? c - '0' : 0;
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

void setColumns(std::string& line, int first, const std::string& text) {
  line.resize(16, ' ');
  line.replace(static_cast<std::size_t>(first - 1), text.size(), text);
}

// A VFO's reply: the frequency goes into its line when it changed.
void refreshVfo(Program& program, int source) {
  RigStatus& rig = program.rig;
  const std::string& reply = program.link.replyText;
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

// A memory read of the receive (M) or transmit (MT) side.
void refreshMemory(Program& program, int source) {
  RigStatus& rig = program.rig;
  const std::string& reply = program.link.replyText;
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

// The fields read straight from the report. A character that would select a
// row of a table (function, split, mode, channel) is taken only when the
// table has it; otherwise the field stays as the last good report had it.
void parseReport(RigStatus& rig) {
  const std::string& r = rig.informationReply;
  char function = replyChar(r, 31);
  if (function >= '0' && function <= '2') {
    rig.functionDigit = std::string(1, function);
    rig.function = function - '0';
  }
  char split = replyChar(r, 33);
  if (split == '0' || split == '1') rig.splitDigit = std::string(1, split);
  char mode = replyChar(r, 30);
  if (validModeDigit(mode)) {
    rig.modeDigit = std::string(1, mode);
    rig.modeNumber = mode - '0';
  }
  rig.ritOn = flagValue(replyChar(r, 24)) == 1 ? 1 : 0;
  rig.xitOn = flagValue(replyChar(r, 25)) == 1 ? 1 : 0;
  rig.transmitting = flagValue(replyChar(r, 29)) == 1 ? 1 : 0;
  if (rig.function < 2) rig.split = rig.splitDigit[0] - '0';
  if (rig.function != 2) rig.currentVfo = rig.function;
  char tens = replyChar(r, 27);
  char units = replyChar(r, 28);
  if (isDigit(tens) && isDigit(units)) rig.memoryChannel = std::string{tens, units};
  rig.memorySplitChannel = (rig.memoryChannel[0] - '0') * 10 + (rig.memoryChannel[1] - '0') > 89;
}

}  // namespace

void refreshSources(Program& program) {
  RigStatus& rig = program.rig;
  parseReport(rig);

  if (!exchange(program, "fa;", kFrequencyReplyLength)) return;
  refreshVfo(program, kSourceA);
  if (rig.function == 0) {
    rig.vfoMode[kSourceA] = rig.modeDigit;
    rig.lineChanged[kSourceA] = true;
  }
  showVfoMode(rig, kSourceA);

  if (!exchange(program, "fb;", kFrequencyReplyLength)) return;
  refreshVfo(program, kSourceB);
  if (rig.function == 1) rig.vfoMode[kSourceB] = rig.modeDigit;
  showVfoMode(rig, kSourceB);

  if (!exchange(program, "mr00" + rig.memoryChannel + ";", kMemoryReplyLength)) return;
  refreshMemory(program, kSourceM);
  if (rig.memorySplitChannel == 1) {
    if (!exchange(program, "mr10" + rig.memoryChannel + ";", kMemoryReplyLength)) return;
    refreshMemory(program, kSourceMT);
  }
}

void onInformationReply(Program& program) {
  Screen& screen = program.screen;
  RigStatus& rig = program.rig;
  beginOffscreenUpdate(screen);
  useNormalColours(screen);
  program.events.setReceiveState(BindingState::off);
  program.link.expectedReplyLength = kInformationReplyLength;
  collectReply(program);
  // A report that never came leaves nothing to parse: the last reply text
  // belongs to another command.
  if (program.link.linkFailed) return;
  rig.informationReply = program.link.replyText;
  rig.changes = ChangeMarks{true, true, true, true, true, true, true, true, true};
  refreshSources(program);
  if (program.link.linkFailed) return;
  drawStatusPanels(program);
}

}  // namespace quindle
