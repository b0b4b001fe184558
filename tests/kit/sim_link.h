// An in-process serial line between the program and the simulated
// transceiver, on the test's clock: no pseudo-terminal, no real time.
//
// What the program writes takes its time on the line as the real port's
// framing gives it (4800 baud, 11 bits a character): each character reaches
// the radio when its last bit has arrived, after what was written before, and
// timeUntilSent() says how long the line still needs. The radio's characters
// become available when their line time has come, so its 4800-baud pacing
// and its faults are measured on the fake clock too. As an EventSource it
// tells the fake waiter when the next character is due either way.
//
// Closing the port lets what is still on its way arrive (a real port's close
// waits for it to leave): the radio hears it at once, stamped with the times
// the line would have given it.
//
// Like a real port, characters that arrive while the port is closed are lost,
// and opening it throws away what arrived before. A test can make the open
// fail with any of the faults a real port reports, and can make the line go
// away while it is open (hangUp()), as a pulled USB adapter does.
#pragma once

#include <deque>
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
  Micros timeUntilSent() override;
  void setLastWords(std::string bytes) override { lastWords = std::move(bytes); }
  void setStopWords(std::string bytes) override { stopWords = std::move(bytes); }
  // As the real port says them from its signal handler: written as any
  // write; the stop words are counted once they went out.
  Farewell sayFarewell(int signal) override;
  unsigned stopWordsSaid() const override { return stopWordsSaid_; }
  int available() override;
  std::string read(int count) override;
  // The line time of the next ";" on its way to the radio (the end of a
  // command, which the radio acts on), or of the radio's next character (or
  // of its next unsolicited reply), always later than now; kNoDeadline when
  // no command is on its way and the port is closed or the line is gone.
  Micros nextEventTime() override;
  // The line time of the next ";" on its way to the radio.
  Micros nextUnwatchedEventTime() override;
  void reached(Micros now) override;

  std::string device() const override { return device_; }
  PortFault openFault() const override { return fault_; }
  bool lost() const override { return open_ && lost_; }
  // The line went away and no open has succeeded since: nothing written
  // reaches the radio, whether the program still holds the port or not.
  bool hungUp() const { return lost_; }

  sim::Ts440& radio() { return radio_; }
  // The line goes away: lost() is true, nothing more is received (the
  // radio's characters are dropped), what was on its way to the radio is
  // lost and write fails, until the next open that succeeds.
  void hangUp() {
    lost_ = true;
    sending_.clear();
  }

  bool failOpen = false;  // open() fails with `openFailure`
  PortFault openFailure = PortFault::notFound;
  // What device() names after an open; "COM" and the digit when empty. A
  // badDigit failure names none, as a real port does.
  std::string deviceName;
  int opens = 0;
  char openedDigit = 0;
  std::string written;    // everything the program wrote while the port was open
  std::string lastWords;  // what the program would send when a signal ends it
  std::string stopWords;  // and when Ctrl-Z stops it

 private:
  struct OnTheLine {
    char c;
    Micros arrives;
  };
  void deliverSent(Micros upTo);
  void takeArrived();

  sim::Ts440& radio_;
  Clock& clock_;
  bool open_ = false;
  bool lost_ = false;
  std::string buffer_;
  std::string device_;
  PortFault fault_ = PortFault::none;
  std::deque<OnTheLine> sending_;  // written, not yet at the radio
  Micros lineFreeAt_ = 0;
  unsigned stopWordsSaid_ = 0;
};

}  // namespace quindle::testkit
