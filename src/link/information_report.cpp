/*
 * Takes an information report into RigStatus, then reads both VFOs and the current memory channel
 * to match. The report goes first because its channel selects the memory read and its function
 * decides which VFO gets its mode. A failed exchange ends the refresh, but what was stored before
 * it stays.
 */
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
  // On memory there is no VFO, so split and currentVfo keep their last values.
  if (const std::optional<Vfo> vfo = vfoOf(rig.function)) {
    rig.split = report.split;
    rig.currentVfo = *vfo;
  }
  rig.memoryChannel = report.memoryChannel;
}

bool refreshSources(RigLink& link, RigStatus& rig, const InformationReport& report,
                    SourceReads& reads) {
  // Clearing first leaves sources that are not reached as notRead.
  reads = SourceReads{};
  applyInformationReport(rig, report);

  // The report's mode is the mode of the VFO the set works from.
  for (Vfo vfo : {Vfo::a, Vfo::b}) {
    const std::optional<VfoReply> reply = link.readVfo(vfo);
    if (!reply) return false;
    reads.source[indexOf(vfo)] = readOf(takeVfoReply(rig, *reply));
    if (rig.function == functionOf(vfo)) rig.vfoMode[indexOf(vfo)] = report.mode;
  }

  std::optional<MemoryReply> memory = link.readMemory(rig.memoryChannel);
  if (!memory) return false;
  reads.source[kSourceM] = readOf(takeMemoryReply(rig, 0, *memory));
  if (onSplitChannel(rig)) {
    memory = link.readMemory(rig.memoryChannel, true);
    if (!memory) return false;
    reads.source[kSourceMT] = readOf(takeMemoryReply(rig, 1, *memory));
  }
  return true;
}

}  // namespace quindle
