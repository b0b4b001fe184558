#include "link/rig_status.h"

namespace quindle {
void resetRigStatus(RigStatus& rig) {
  rig.split = false;
  rig.lastMemoryChannelRead.reset();
  for (int s = 0; s < 2; ++s) {
    rig.lastVfo[s].reset();
    rig.lastMemory[s].reset();
  }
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

bool takeVfoReply(RigStatus& rig, int vfo, const VfoReply& reply) {
  if (reply == rig.lastVfo[vfo]) return false;
  rig.lastVfo[vfo] = reply;
  return true;
}

bool takeMemoryReply(RigStatus& rig, int side, const MemoryReply& reply) {
  std::optional<MemoryReply>& last = rig.lastMemory[side];
  if (reply == last && rig.memoryChannel != rig.lastMemoryChannelRead) return false;
  rig.lastMemoryChannelRead = rig.memoryChannel;
  last = reply;
  return true;
}

}  // namespace quindle
