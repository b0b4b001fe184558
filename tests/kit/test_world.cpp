/*
 * Wires the fake devices into one Program and registers those that cause events with the waiter,
 * so that waiting can advance to the next one.
 */
#include "kit/test_world.h"

#include "core/link_failure.h"

namespace quindle::testkit {

TestWorld::TestWorld(SerialPort* serial, FakeClock* sharedClock)
    : clock(sharedClock != nullptr ? *sharedClock : ownClock_),
      program(Platform{console, keyboard, serial ? *serial : fakeSerial, clock, waiter, shell},
              directory.path()) {
  waiter.addSource(&keyboard);
  waiter.addSource(&fakeSerial, /*serialLine=*/true);
  waiter.addSource(&actions);
  // The cast gives null for a null port or one without events, and nothing is added.
  if (auto* source = dynamic_cast<EventSource*>(serial)) waiter.addSource(source, true);
}

Next withRadioAway(Program& program, Next next) {
  // A working link leaves the operation's result untouched.
  if (!program.link.failed()) return next;
  return radioAway(program) == AwayAnswer::leave ? Next::end : further(next, Next::restart);
}

}  // namespace quindle::testkit
