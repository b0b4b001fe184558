// The whole program in-process against the simulated transceiver on the
// fake clock, with the sample configuration and a memory file in place.
#pragma once

#include "kit/sim_link.h"
#include "kit/test_world.h"
#include "sim/ts440.h"

namespace quindle::testkit {

struct RadioWorld {
  explicit RadioWorld(const sim::RadioState& start = sim::defaultStartState());

  FakeClock clock;
  sim::Ts440 radio;
  SimulatedSerialPort port{radio, clock};
  TestWorld world{&port, &clock};
  Program& program = world.program;

  // quindle.def for port 1 and DEMO.MRY, 110 empty channels unless given.
  void writeFiles(const std::string& memoryFile = "");
  // The commands the radio heard, in order.
  std::vector<std::string> heard() const;
};

// 110 records of empty channels, 1870 bytes.
std::string emptyMemoryFile();

}  // namespace quindle::testkit
