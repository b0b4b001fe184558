// The whole program in-process against the simulated transceiver on the
// fake clock, with the sample configuration and a memory file in place.
#pragma once

#include "kit/sim_link.h"
#include "kit/test_world.h"
#include "sim/ts440.h"

namespace quindle::testkit {

// A line on which the radio sends an information report of its own just
// before every reply the program awaits: each query is preceded on the way to
// the radio by an "if;" that the program did not send.
class ReportAheadPort : public SerialPort, public EventSource {
 public:
  explicit ReportAheadPort(SimulatedSerialPort& line) : line_(line) {}
  bool open(char portDigit, std::string& error) override { return line_.open(portDigit, error); }
  void close() override { line_.close(); }
  bool isOpen() const override { return line_.isOpen(); }
  bool write(std::string_view bytes) override;
  Micros timeUntilSent() override { return line_.timeUntilSent(); }
  void setLastWords(std::string bytes) override { line_.setLastWords(std::move(bytes)); }
  int available() override { return line_.available(); }
  std::string read(int count) override { return line_.read(count); }
  Micros nextEventTime() override { return line_.nextEventTime(); }
  void reached(Micros now) override { line_.reached(now); }
  std::string device() const override { return line_.device(); }
  PortFault openFault() const override { return line_.openFault(); }
  bool lost() const override { return line_.lost(); }

 private:
  SimulatedSerialPort& line_;
};

struct RadioWorld {
  explicit RadioWorld(const sim::RadioState& start = sim::defaultStartState(),
                      bool reportsAhead = false);

  FakeClock clock;
  sim::Ts440 radio;
  SimulatedSerialPort port{radio, clock};
  ReportAheadPort aheadPort{port};
  TestWorld world;
  Program& program;

  // quindle.def for port 1 and DEMO.MRY, 110 empty channels unless given.
  void writeFiles(const std::string& memoryFile = "");
  // The commands the radio heard, in order.
  std::vector<std::string> heard() const;
};

// 110 records of empty channels, 1870 bytes.
std::string emptyMemoryFile();

}  // namespace quindle::testkit
