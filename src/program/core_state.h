// The program core's own state: the values derived from the configuration,
// whether automatic information is on and the exit status. What the main
// loop does next is not kept here: its handlers return it (program/next.h).
#pragma once

#include <cstdint>
#include <string>

#include "config/config.h"

namespace quindle {

// One empty loop pass of the original timing loops counts as this long.
constexpr std::int64_t kMicrosPerLoopPass = 5;

struct CoreState {
  ConfigRecord config;
  std::string portText;
  std::string memoryFileName;
  std::string shellCommand;
  std::string transmitControl;
  // "ai1;" has been sent; cleared so that the main loop sends it again.
  bool autoInfoOn = false;
  // --reconnect: the communication-error box tries the radio again by itself
  // and start-up goes on without waiting for a key.
  bool reconnect = false;
  // The link failed and start-up has not learnt the radio's state since: the
  // rig-control port says so instead of answering from what is out of date.
  bool radioAway = false;
  // What runProgram returned: 0 after Quit or a terminal that went away, 1
  // when the files were unusable or the operator left from the error box.
  int exitStatus = 0;
};

}  // namespace quindle
