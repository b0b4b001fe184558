// What the program knows of the transceiver's state, from its replies.
#pragma once

#include <string>

namespace quindle {

enum SourceIndex { kSourceA = 0, kSourceB = 1, kSourceM = 2, kSourceMT = 3, kSourceRule = 4 };

struct RigStatus {
  std::string informationReply;
  std::string functionDigit = "0";
  int function = 0;  // 0 VFO A, 1 VFO B, 2 memory
  std::string splitDigit = "0";
  int split = 0;
  int currentVfo = 0;
  std::string memoryChannel = "00";
  std::string vfoMode[2] = {"0", "0"};
  std::string lastMemoryChannelRead = "zz";
  std::string sourceLine[5];
};

// The start-up values of the source lines and the last channel read.
void resetRigStatus(RigStatus& rig);

}  // namespace quindle
