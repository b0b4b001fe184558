// The program core's own state: the values derived from the configuration and
// the flags that steer start-up, the main loop and the way out.
#pragma once

#include <cstdint>
#include <string>

#include "config/config.h"

namespace quindle {

// One empty loop pass of the original timing loops counts as this long.
constexpr std::int64_t kMicrosPerLoopPass = 5;
constexpr std::int32_t kLoopsPerSecond = 1'000'000 / kMicrosPerLoopPass;

struct CoreState {
  ConfigRecord config;
  std::string portText;
  std::string memoryFileName;
  std::string shellCommand;
  std::string transmitControl;
  bool quitRequested = false;
  bool shellDone = false;
  // "ai1;" has been sent; cleared so that the main loop sends it again.
  bool autoInfoOn = false;
  // Loop passes in a second, for the scan engine's timing.
  std::int32_t loopsPerSecond = 0;
  // Set when the program is to end; runProgram returns exitStatus then.
  bool ending = false;
  int exitStatus = 0;
};

}  // namespace quindle
