#include "link/information_report.h"

#include "link/rig_link.h"

namespace quindle {
namespace {

SourceRead readOf(bool taken) {
  return taken ? SourceRead::taken : SourceRead::unchanged;
}

}  // namespace

void applyInformationReport(RigStatus& rig, const InformationReport& report) {
  rig.report = report;
  rig.function = report.function;
  rig.ritOn = report.ritOn();
  rig.xitOn = report.xitOn();
  rig.transmitting = report.transmitting;
  if (rig.function < kFunctionMemory) rig.split = report.split;
  if (rig.function != kFunctionMemory) rig.currentVfo = rig.function;
  rig.memoryChannel = report.memoryChannel;
  rig.memorySplitChannel = rig.memoryChannel > 89;
}

bool refreshSources(RigLink& link, RigStatus& rig, const InformationReport& report,
                    SourceReads& reads) {
  reads = SourceReads{};
  applyInformationReport(rig, report);

  // The report's mode is the mode of the VFO the set works from.
  for (int vfo : {kSourceA, kSourceB}) {
    const std::optional<VfoReply> reply = link.readVfo(vfo);
    if (!reply) return false;
    reads.source[vfo] = readOf(takeVfoReply(rig, vfo, *reply));
    if (rig.function == vfo) rig.vfoMode[vfo] = report.mode;
  }

  std::optional<MemoryReply> memory = link.readMemory(rig.memoryChannel);
  if (!memory) return false;
  reads.source[kSourceM] = readOf(takeMemoryReply(rig, 0, *memory));
  if (rig.memorySplitChannel) {
    memory = link.readMemory(rig.memoryChannel, true);
    if (!memory) return false;
    reads.source[kSourceMT] = readOf(takeMemoryReply(rig, 1, *memory));
  }
  return true;
}

}  // namespace quindle
