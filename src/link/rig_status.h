// What the program knows of the transceiver's state, from its replies.
#pragma once

#include <string>

namespace quindle {

// The sources: the two VFOs, the memory channel's receive and transmit side,
// and the rule that stands for no source in the panel layout.
enum SourceIndex { kSourceA = 0, kSourceB = 1, kSourceM = 2, kSourceMT = 3, kSourceRule = 4 };

// What changed with the last information report; every report handled sets
// them all, so they are zero only before the first report of a run.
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
  int function = 0;  // 0 VFO A, 1 VFO B, 2 memory
  std::string splitDigit = "0";
  int split = 0;
  int currentVfo = 0;  // the VFO last worked from
  std::string modeDigit = "0";
  int modeNumber = 0;
  int ritOn = 0;
  int xitOn = 0;
  int transmitting = 0;
  std::string memoryChannel = "00";
  int memorySplitChannel = 0;  // channel 90-99: a separate transmit side
  std::string vfoMode[2] = {"0", "0"};
  // Last replies to "fa;", "fb;" and the receive and transmit memory reads.
  std::string lastReply[4];
  std::string shownMode[4];
  std::string lastMemoryChannelRead = "zz";
  std::string sourceLine[5];
  bool lineChanged[4] = {};
  ChangeMarks changes;
};

// The start-up values: source lines, last channel read, no replies yet.
void resetRigStatus(RigStatus& rig);

}  // namespace quindle
