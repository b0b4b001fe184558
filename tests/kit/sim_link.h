// An in-process serial line between the program and the simulated
// transceiver, on the test's clock: no pseudo-terminal, no real time.
//
// What the program writes reaches the radio at the clock's time now; the
// radio's characters become available when their line time has come, so its
// 4800-baud pacing and its faults are measured on the fake clock. As an
// EventSource it tells the fake waiter when the next character is due.
//
// Like a real port, characters that arrive while the port is closed are lost,
// and opening it throws away what arrived before. A test can make the open
// fail with any of the faults a real port reports, and can make the line go
// away while it is open (hangUp()), as a pulled USB adapter does.
#pragma once

#include <string>
#include <string_view>

#include "kit/fake_time.h"
#include "platform/clock.h"
#include "platform/serial_port.h"
#include "sim/ts440.h"

namespace quindle::testkit {

class SimulatedSerialPort : public SerialPort, public EventSource {
 public:
  SimulatedSerialPort(sim::Ts440& radio, Clock& clock) : radio_(radio), clock_(clock) {}

  bool open(char portDigit, std::string& error) override;
  void close() override;
  bool isOpen() const override { return open_; }
  bool write(std::string_view bytes) override;
  int available() override;
  std::string read(int count) override;
  // The line time of the radio's next character (or of its next unsolicited
  // reply), always later than now; kNoDeadline while the port is closed or
  // the line is gone.
  Micros nextEventTime() override;

  std::string device() const override { return device_; }
  PortFault openFault() const override { return fault_; }
  bool lost() const override { return open_ && lost_; }

  sim::Ts440& radio() { return radio_; }
  // The line goes away: lost() is true, nothing more is received (the
  // radio's characters are dropped) and write fails, until the next open
  // that succeeds.
  void hangUp() { lost_ = true; }

  bool failOpen = false;  // open() fails with `openFailure`
  PortFault openFailure = PortFault::notFound;
  // What device() names after an open; "COM" and the digit when empty. A
  // badDigit failure names none, as a real port does.
  std::string deviceName;
  int opens = 0;
  char openedDigit = 0;
  std::string written;  // everything the program wrote while the port was open

 private:
  void takeArrived();

  sim::Ts440& radio_;
  Clock& clock_;
  bool open_ = false;
  bool lost_ = false;
  std::string buffer_;
  std::string device_;
  PortFault fault_ = PortFault::none;
};

}  // namespace quindle::testkit
