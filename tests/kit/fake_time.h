// A fake clock and a waiter that never sleeps: when the program waits, time
// jumps straight to the earliest of its deadline and the next scripted event
// of any source (a key due, a character the simulated radio sends), so a
// 3-second time-out costs no real time. A program that waits with nothing
// scripted and no deadline is stuck; the waiter then throws WorldStalled.
#pragma once

#include <functional>
#include <map>
#include <stdexcept>
#include <vector>

#include "platform/clock.h"
#include "platform/waiter.h"

namespace quindle::testkit {

class FakeClock : public Clock {
 public:
  Micros now() override { return now_; }
  LocalTime localTime() override;
  void advanceTo(Micros t) {
    if (t > now_) now_ = t;
  }
  void advanceBy(Micros d) { now_ += d; }
  // The wall clock at fake time 0.
  void setStartTime(const LocalTime& t) { start_ = t; }

 private:
  Micros now_ = 0;
  LocalTime start_{2026, 12, 22, 10, 30, 0};
};

// Anything that will produce input at a known fake time.
class EventSource {
 public:
  virtual ~EventSource() = default;
  // Fake time of the next input not yet visible, or kNoDeadline.
  virtual Micros nextEventTime() = 0;
  // Fake time of the next thing that happens here whether or not the program
  // watches (a command reaching the radio, which then answers), for a serial
  // line that a wait does not watch; kNoDeadline for none.
  virtual Micros nextUnwatchedEventTime() { return kNoDeadline; }
  // Told when fake time has moved on to `now`.
  virtual void reached(Micros now) { (void)now; }
};

// Things the test makes happen at given fake times while the program runs:
// the radio's knob turned, a reading of the screen.
class ScheduledActions : public EventSource {
 public:
  void at(Micros time, std::function<void()> action);
  Micros nextEventTime() override;
  void reached(Micros now) override;

 private:
  std::multimap<Micros, std::function<void()>> actions_;
};

struct WorldStalled : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// As the real waiter, it wakes for the serial line's characters only when
// the wait asks for them: a wait that does not lets time pass through what
// happens on a source added as the serial line without returning.
class FakeWaiter : public Waiter {
 public:
  explicit FakeWaiter(FakeClock& clock) : clock_(clock) {}
  void addSource(EventSource* source, bool serialLine = false) {
    sources_.push_back({source, serialLine});
  }
  void wait(Micros deadline, bool serial) override;
  // Fake time beyond which a test is taken to be stuck.
  void setTimeLimit(Micros limit) { limit_ = limit; }
  long waits() const { return waits_; }

 private:
  FakeClock& clock_;
  struct Source {
    EventSource* source;
    bool serialLine;
  };
  std::vector<Source> sources_;
  Micros limit_ = 3600 * kMicrosPerSecond;
  long waits_ = 0;
};

}  // namespace quindle::testkit
