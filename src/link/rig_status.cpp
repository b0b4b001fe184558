/*
 * Works only on the RigStatus passed in: the take functions compare a reply with the stored one
 * and say whether it was taken, and the others reset, adjust or interpret that state.
 */
#include "link/rig_status.h"

#include "radio/channel.h"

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
  return report.transmitting && report.split && report.function != Function::memory;
}

Function workingFunction(const RigStatus& rig) {
  const std::optional<Vfo> vfo = vfoOf(rig.function);
  // The report names the transmit VFO here, so with vfoA in rig.function the result is VFO b's
  // function.
  if (vfo && reportNamesTransmitVfo(rig.report)) return functionOf(otherVfo(*vfo));
  return rig.function;
}

bool onSplitChannel(const RigStatus& rig) {
  return isSplitChannel(rig.memoryChannel);
}

void keepOffset(RigStatus& rig, int hertz) {
  // Only the last four digits survive: -12345 is kept as -2345, and -10000 as 0 with
  // offsetNegative still true.
  const int magnitude = (hertz < 0 ? -hertz : hertz) % 10000;
  rig.report.offsetNegative = hertz < 0;
  rig.report.offsetHertz = hertz < 0 ? -magnitude : magnitude;
}

bool takeVfoReply(RigStatus& rig, const VfoReply& reply) {
  std::optional<VfoReply>& last = rig.lastVfo[indexOf(reply.vfo)];
  // An empty optional equals no reply, so the first one after a reset is taken.
  if (reply == last) return false;
  last = reply;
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
