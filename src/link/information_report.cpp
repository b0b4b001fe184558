/*
 * Merges a parsed report into the rig status, then reads VFO A, VFO B and the memory channel in
 * that order, since the channel to read comes from the report. A failed exchange stops the
 * sequence, but what was taken before it stays.
 */
#include "link/information_report.h"

#include "link/rig_link.h"

namespace quindle {

void applyInformationReport(RigStatus& rig, const InformationReport& report) {
  rig.report = report;
  rig.function = report.function;
  rig.mode = report.mode;
  rig.ritOn = report.ritOn();
  rig.xitOn = report.xitOn();
  rig.transmitting = report.transmitting;
  // While the radio works from memory, split and current VFO keep their last VFO-time values.
  if (rig.function < kFunctionMemory) rig.split = report.split;
  if (rig.function != kFunctionMemory) rig.currentVfo = rig.function;
  rig.memoryChannel = report.memoryChannel;
  // Channels 90 to 99 have a separate transmit side: 89 gives false, 90 true.
  rig.memorySplitChannel = rig.memoryChannel > 89;
}

bool refreshSources(RigLink& link, RigStatus& rig, const InformationReport& report) {
  applyInformationReport(rig, report);

  std::optional<VfoReply> vfo = link.readVfo(0);
  if (!vfo) return false;
  takeVfoReply(rig, kSourceA, *vfo);
  // The report's mode belongs to the selected source; the other VFO keeps the mode learnt earlier.
  if (rig.function == kFunctionVfoA) {
    rig.vfoMode[kSourceA] = rig.mode;
    rig.lineChanged[kSourceA] = true;
  }
  showVfoMode(rig, kSourceA);

  vfo = link.readVfo(1);
  if (!vfo) return false;
  takeVfoReply(rig, kSourceB, *vfo);
  if (rig.function == kFunctionVfoB) rig.vfoMode[kSourceB] = rig.mode;
  showVfoMode(rig, kSourceB);

  std::optional<MemoryReply> memory = link.readMemory(rig.memoryChannel);
  if (!memory) return false;
  takeMemoryReply(rig, kSourceM, *memory);
  if (rig.memorySplitChannel) {
    memory = link.readMemory(rig.memoryChannel, true);
    if (!memory) return false;
    takeMemoryReply(rig, kSourceMT, *memory);
  }
  return true;
}

}  // namespace quindle
