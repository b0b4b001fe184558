// What the program knows of the transceiver's state, from its replies.
#pragma once

#include <optional>
#include <string>

#include "link/replies.h"

namespace quindle {

// The sources: the two VFOs, the memory channel's receive and transmit side,
// and the rule that stands for no source in the panel layout.
enum SourceIndex { kSourceA = 0, kSourceB = 1, kSourceM = 2, kSourceMT = 3, kSourceRule = 4 };

// The transceiver's functions, as the report and "fn" commands number them.
constexpr int kFunctionVfoA = 0;
constexpr int kFunctionVfoB = 1;
constexpr int kFunctionMemory = 2;

// What changed with the last information report; every report handled sets
// them all, so they are false only before the first report of a run.
struct ChangeMarks {
  bool frequency = false;
  bool offset = false;
  bool rit = false;
  bool xit = false;
  bool channel = false;
  bool transmit = false;
  bool mode = false;
  bool function = false;
  bool split = false;
};

// What the line of a source (A, B, M, MT) in the panels shows: its
// frequency, mode and, for the memory lines, channel; blanks where none.
// VFO lines end in "VA" or "VB".
struct SourceShown {
  std::optional<long long> hertz;
  std::optional<int> mode;
  std::optional<int> channel;
};

struct RigStatus {
  // The last information report taken: start-up's, then each one the radio
  // sends (its offset follows the steps that the offset keys send). Its
  // split is the set's as it stands, whatever the function.
  InformationReport report;
  int function = kFunctionVfoA;
  // The VFOs' split: the report's, taken only while the function is a VFO,
  // so that on memory it keeps what the VFOs last had.
  bool split = false;
  int currentVfo = 0;  // the VFO last worked from: 0 A, 1 B
  // The mode (0-6) of the last report, overwritten by each memory read taken.
  int mode = 0;
  bool ritOn = false;
  bool xitOn = false;
  bool transmitting = false;
  int memoryChannel = 0;
  bool memorySplitChannel = false;  // channel 90-99: a separate transmit side
  int vfoMode[2] = {0, 0};
  // What the radio last said of each source: the replies to "fa;" and
  // "fb;", and the receive and transmit memory reads (M, MT).
  std::optional<VfoReply> lastVfo[2];
  std::optional<MemoryReply> lastMemory[2];
  // The mode last written into each source line; none at start-up.
  std::optional<int> shownMode[4];
  // The channel of the last memory read taken; none at start-up.
  std::optional<int> lastMemoryChannelRead;
  // What each source's line shows.
  SourceShown shown[4];
  bool lineChanged[4] = {};
  ChangeMarks changes;
  // Information reports taken in so far: whoever waits for the radio to
  // report a change (the rig-control port after a set) watches it move.
  unsigned reportsTaken = 0;
};

// The start-up values: source lines, last channel read, no replies yet.
void resetRigStatus(RigStatus& rig);

// While it transmits with split from a VFO, the set shows the transmit VFO,
// and its report names that one: its frequency, mode and function.
bool reportNamesTransmitVfo(const InformationReport& report);
// The function the set works from: the last report's, but the other VFO
// while that report names the transmit VFO.
int workingFunction(const RigStatus& rig);

// The offset the offset keys stepped to, kept in the last report as a
// report carries it: a sign and four digits of hertz.
void keepOffset(RigStatus& rig, int hertz);

// Source line updates from the replies: each rewrites the line's columns
// only when what they show changed, and marks the line changed then.
// A reply to "fa;" or "fb;" for VFO `source`.
void takeVfoReply(RigStatus& rig, int source, const VfoReply& reply);
// The VFO's mode name, when its mode digit changed.
void showVfoMode(RigStatus& rig, int source);
// A memory read of the receive (M) or transmit (MT) side.
void takeMemoryReply(RigStatus& rig, int source, const MemoryReply& reply);

}  // namespace quindle
