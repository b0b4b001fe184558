// The program's one blocking point on Linux: a single poll() on the keyboard,
// the serial port and the descriptors watched as well (the rig-control
// port), bounded by the deadline. An idle program sleeps here.
#pragma once

#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/serial_port.h"
#include "platform/waiter.h"

namespace quindle {

class PosixWaiter : public Waiter {
 public:
  PosixWaiter(Keyboard& keyboard, SerialPort& serial, Clock& clock)
      : keyboard_(keyboard), serial_(serial), clock_(clock) {}

  // Returns when the keyboard or the serial port has input, when `deadline`
  // (on `clock`) has passed, or when a signal arrives (a window resize must
  // get the screen repainted). kNoDeadline waits without a time limit.
  void wait(Micros deadline, bool serial) override;

 private:
  Keyboard& keyboard_;
  SerialPort& serial_;
  Clock& clock_;
};

// The poll() timeout in milliseconds that does not end before `deadline`:
// -1 for kNoDeadline, 0 once it has passed, otherwise rounded up.
int pollTimeoutFor(Micros deadline, Micros now);

}  // namespace quindle
