#include "link/information_report.h"

#include "link/rig_link.h"
#include "screen/frequency_forms.h"

namespace quindle {
namespace {

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

bool flagOn(char c) {
  return c == '1';
}

}  // namespace

InformationReport parseInformationReport(std::string_view r) {
  InformationReport report;
  report.ritOn = flagOn(replyChar(r, 24));
  report.xitOn = flagOn(replyChar(r, 25));
  report.transmitting = flagOn(replyChar(r, 29));
  char function = replyChar(r, 31);
  if (function >= '0' && function <= '2') report.function = function;
  char split = replyChar(r, 33);
  if (split == '0' || split == '1') report.split = split;
  char mode = replyChar(r, 30);
  if (validModeDigit(mode)) report.mode = mode;
  char tens = replyChar(r, 27);
  char units = replyChar(r, 28);
  if (isDigit(tens) && isDigit(units)) report.channel = std::string{tens, units};
  return report;
}

void applyInformationReport(RigStatus& rig, const InformationReport& report) {
  if (report.function) {
    rig.functionDigit = std::string(1, *report.function);
    rig.function = *report.function - '0';
  }
  if (report.split) rig.splitDigit = std::string(1, *report.split);
  if (report.mode) {
    rig.modeDigit = std::string(1, *report.mode);
    rig.modeNumber = *report.mode - '0';
  }
  rig.ritOn = report.ritOn;
  rig.xitOn = report.xitOn;
  rig.transmitting = report.transmitting;
  if (rig.function < kFunctionMemory) rig.split = rig.splitDigit == "1";
  if (rig.function != kFunctionMemory) rig.currentVfo = rig.function;
  if (report.channel) rig.memoryChannel = *report.channel;
  rig.memorySplitChannel = (rig.memoryChannel[0] - '0') * 10 + (rig.memoryChannel[1] - '0') > 89;
}

bool refreshSources(RigLink& link, RigStatus& rig) {
  applyInformationReport(rig, parseInformationReport(rig.informationReply));

  std::optional<std::string> reply = link.exchange(commands::vfoFrequency(0));
  if (!reply) return false;
  takeVfoReply(rig, kSourceA, *reply);
  if (rig.function == kFunctionVfoA) {
    rig.vfoMode[kSourceA] = rig.modeDigit;
    rig.lineChanged[kSourceA] = true;
  }
  showVfoMode(rig, kSourceA);

  reply = link.exchange(commands::vfoFrequency(1));
  if (!reply) return false;
  takeVfoReply(rig, kSourceB, *reply);
  if (rig.function == kFunctionVfoB) rig.vfoMode[kSourceB] = rig.modeDigit;
  showVfoMode(rig, kSourceB);

  reply = link.exchange(commands::memoryRead(rig.memoryChannel));
  if (!reply) return false;
  takeMemoryReply(rig, kSourceM, *reply);
  if (rig.memorySplitChannel) {
    reply = link.exchange(commands::memoryRead(rig.memoryChannel, true));
    if (!reply) return false;
    takeMemoryReply(rig, kSourceMT, *reply);
  }
  return true;
}

}  // namespace quindle
