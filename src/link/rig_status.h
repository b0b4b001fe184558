// What the program knows of the transceiver's state, from its replies.
#pragma once

#include <string>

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

struct RigStatus {
  std::string informationReply;
  std::string functionDigit = "0";
  int function = kFunctionVfoA;
  std::string splitDigit = "0";
  bool split = false;
  int currentVfo = 0;  // the VFO last worked from: 0 A, 1 B
  std::string modeDigit = "0";
  int modeNumber = 0;
  bool ritOn = false;
  bool xitOn = false;
  bool transmitting = false;
  std::string memoryChannel = "00";
  bool memorySplitChannel = false;  // channel 90-99: a separate transmit side
  std::string vfoMode[2] = {"0", "0"};
  // Last replies to "fa;", "fb;" and the receive and transmit memory reads.
  std::string lastReply[4];
  std::string shownMode[4];
  std::string lastMemoryChannelRead = "zz";
  // Columns 1-9 frequency, 11-13 mode name, 15-16 "VA", "VB" or the channel.
  std::string sourceLine[5];
  bool lineChanged[4] = {};
  ChangeMarks changes;
  // Information reports taken in so far: whoever waits for the radio to
  // report a change (the rig-control port after a set) watches it move.
  unsigned reportsTaken = 0;
};

// The start-up values: source lines, last channel read, no replies yet.
void resetRigStatus(RigStatus& rig);

// Source line updates from the replies: each rewrites the line's columns
// only when what they show changed, and marks the line changed then.
// A reply to "fa;" or "fb;" for VFO `source`.
void takeVfoReply(RigStatus& rig, int source, const std::string& reply);
// The VFO's mode name, when its mode digit changed.
void showVfoMode(RigStatus& rig, int source);
// A memory read of the receive (M) or transmit (MT) side.
void takeMemoryReply(RigStatus& rig, int source, const std::string& reply);

}  // namespace quindle
