#include "link/rig_status.h"

namespace quindle {
void resetRigStatus(RigStatus& rig) {
  rig.split = false;
  rig.lastMemoryChannelRead.reset();
  for (int s = 0; s < 4; ++s) {
    rig.shownMode[s].reset();
    rig.shown[s] = SourceShown{};
    rig.lineChanged[s] = false;
  }
  for (int s = 0; s < 2; ++s) {
    rig.lastVfo[s].reset();
    rig.lastMemory[s].reset();
  }
  rig.changes = ChangeMarks{};
}

bool reportNamesTransmitVfo(const InformationReport& report) {
  return report.transmitting && report.split && report.function != kFunctionMemory;
}

int workingFunction(const RigStatus& rig) {
  if (rig.function == kFunctionVfoA || rig.function == kFunctionVfoB) {
    if (reportNamesTransmitVfo(rig.report)) return 1 - rig.function;
  }
  return rig.function;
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
    rig.shown[source].hertz = reply.hertz;
  }
}

void showVfoMode(RigStatus& rig, int source) {
  if (rig.vfoMode[source] != rig.shownMode[source]) {
    rig.shownMode[source] = rig.vfoMode[source];
    rig.lineChanged[source] = true;
    rig.shown[source].mode = rig.vfoMode[source];
  }
}

void takeMemoryReply(RigStatus& rig, int source, const MemoryReply& reply) {
  std::optional<MemoryReply>& last = rig.lastMemory[source - kSourceM];
  if (reply == last && rig.memoryChannel != rig.lastMemoryChannelRead) return;
  rig.mode = reply.mode;
  rig.lastMemoryChannelRead = rig.memoryChannel;
  rig.lineChanged[source] = true;
  last = reply;
  rig.shown[source].hertz = reply.hertz;
  rig.shown[source].channel = rig.memoryChannel;
  if (rig.mode != rig.shownMode[source]) {
    rig.shownMode[source] = rig.mode;
    rig.lineChanged[source] = true;
    rig.shown[source].mode = rig.mode;
  }
}

}  // namespace quindle
