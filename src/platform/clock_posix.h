// The system's clocks: the monotonic clock for deadlines (it does not jump
// when the wall clock is set) and the local wall-clock time for the screen.
#pragma once

#include "platform/clock.h"

namespace quindle {

class SystemClock : public Clock {
 public:
  // Microseconds of CLOCK_MONOTONIC.
  Micros now() override;
  // The local time zone's date and time now.
  LocalTime localTime() override;
};

}  // namespace quindle
