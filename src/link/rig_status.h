// What the program knows of the transceiver's state, from its replies.
#pragma once

#include <optional>

#include "link/replies.h"

namespace quindle {

// The sources: the two VFOs, the memory channel's receive and transmit side,
// and the rule that stands for no source in the panel layout.
enum SourceIndex { kSourceA = 0, kSourceB = 1, kSourceM = 2, kSourceMT = 3, kSourceRule = 4 };

constexpr SourceIndex sourceOf(Vfo vfo) {
  return vfo == Vfo::a ? kSourceA : kSourceB;
}
// The source a function works from: a VFO, or the memory channel's receive
// side.
constexpr SourceIndex sourceOf(Function function) {
  const std::optional<Vfo> vfo = vfoOf(function);
  return vfo ? sourceOf(*vfo) : kSourceM;
}

struct RigStatus {
  // The last information report taken: start-up's, then each one the radio
  // sends (its offset follows the steps that the offset keys send). Its
  // split is the set's as it stands, whatever the function.
  InformationReport report;
  Function function = Function::vfoA;
  // The VFOs' split: the report's, taken only while the function is a VFO,
  // so that on memory it keeps what the VFOs last had.
  bool split = false;
  Vfo currentVfo = Vfo::a;  // the VFO last worked from
  bool ritOn = false;
  bool xitOn = false;
  bool transmitting = false;
  int memoryChannel = 0;
  Mode vfoMode[2] = {Mode::none, Mode::none};  // by indexOf(Vfo)
  // What the radio last said of each source: the replies to "fa;" and
  // "fb;", and the receive and transmit memory reads (M, MT).
  std::optional<VfoReply> lastVfo[2];
  std::optional<MemoryReply> lastMemory[2];
  // The channel of the last memory read taken; none at start-up.
  std::optional<int> lastMemoryChannelRead;
  // Information reports taken in so far: whoever waits for the radio to
  // report a change (the rig-control port after a set) watches it move.
  unsigned reportsTaken = 0;
  // The program's own switches between receive and transmit (PgDn, the
  // rig-control port's T), counted: whoever keyed the set watches it move to
  // learn that someone switched it since.
  unsigned transmitSwitches = 0;
};

// The start-up values: no replies yet, no channel read, no split.
void resetRigStatus(RigStatus& rig);

// While it transmits with split from a VFO, the set shows the transmit VFO,
// and its report names that one: its frequency, mode and function.
bool reportNamesTransmitVfo(const InformationReport& report);
// The function the set works from: the last report's, but the other VFO
// while that report names the transmit VFO.
Function workingFunction(const RigStatus& rig);
// The memory channel the set is on is a split channel (90-99): a separate
// transmit side.
bool onSplitChannel(const RigStatus& rig);

// The offset the offset keys stepped to, kept in the last report as a
// report carries it: a sign and four digits of hertz.
void keepOffset(RigStatus& rig, int hertz);

// A reply to "fa;" or "fb;", kept as its VFO's last; true when it
// differs from the one before.
bool takeVfoReply(RigStatus& rig, const VfoReply& reply);
// A memory read of the receive (`side` 0) or transmit (1) side of the
// current channel. It is taken when it differs from the side's last read,
// or when the channel is the one read last; true when taken.
bool takeMemoryReply(RigStatus& rig, int side, const MemoryReply& reply);

}  // namespace quindle
