// The program's one blocking point on Linux: a single ppoll() on the
// keyboard, the serial port and the descriptors watched as well (the
// rig-control port), bounded by the deadline to the microsecond, so that a
// wait paced by the serial line ends when the line is free and not up to a
// millisecond later. An idle program sleeps here.
#pragma once

#include <time.h>

#include <optional>

#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/serial_port.h"
#include "platform/waiter.h"

namespace quindle {

class PosixWaiter : public Waiter {
 public:
  // Takes the kernel's slack off the waits of the calling thread (50 us by
  // default), so that a wait paced by the line wakes when the line is free.
  PosixWaiter(Keyboard& keyboard, SerialPort& serial, Clock& clock);

  // Returns when the keyboard or the serial port has input, when `deadline`
  // (on `clock`) has passed, or when a signal arrives (a window resize must
  // get the screen repainted). kNoDeadline waits without a time limit.
  void wait(Micros deadline, bool serial) override;

 private:
  Keyboard& keyboard_;
  SerialPort& serial_;
  Clock& clock_;
};

// The ppoll() timeout that ends at `deadline`: none for kNoDeadline, zero
// once it has passed, otherwise the microseconds left.
std::optional<timespec> pollTimeoutFor(Micros deadline, Micros now);

}  // namespace quindle
