/*
 * Drives a test's time by jumps: a wait asks the sources for their next event, moves the shared
 * clock there and tells every source, which lets scripted actions run. It repeats until a watched
 * event or the deadline is reached.
 */
#include "kit/fake_time.h"

#include <algorithm>
#include <ctime>

namespace quindle::testkit {

LocalTime FakeClock::localTime() {
  std::tm tm{};
  tm.tm_year = start_.year - 1900;
  tm.tm_mon = start_.month - 1;
  tm.tm_mday = start_.day;
  tm.tm_hour = start_.hour;
  tm.tm_min = start_.minute;
  // Seconds may overflow here: a start at 10:30:00 with 90 s elapsed gives 90, which is normalised
  // to 10:31:30.
  tm.tm_sec = start_.second + static_cast<int>(now_ / kMicrosPerSecond);
  timegm(&tm);  // normalises the fields
  return LocalTime{tm.tm_year + 1900,
                   tm.tm_mon + 1,
                   tm.tm_mday,
                   tm.tm_hour,
                   tm.tm_min,
                   tm.tm_sec,
                   static_cast<int>(now_ % kMicrosPerSecond)};
}

void FakeWaiter::wait(Micros deadline, bool serial) {
  ++waits_;
  for (;;) {
    Micros next = deadline;
    Micros unwatched = kNoDeadline;
    for (const Source& s : sources_) {
      if (serial || !s.serialLine) {
        next = std::min(next, s.source->nextEventTime());
      } else {
        unwatched = std::min(unwatched, s.source->nextUnwatchedEventTime());
      }
    }
    // A tie wakes the program; otherwise time passes through the unwatched event and the loop
    // looks again.
    const bool waking = next <= unwatched;
    if (!waking) next = unwatched;
    if (next == kNoDeadline) throw WorldStalled("the program waits with nothing to wait for");
    if (next > limit_) {
      throw WorldStalled("the program is still waiting past the test's time limit");
    }
    clock_.advanceTo(next);
    for (const Source& s : sources_) s.source->reached(clock_.now());
    if (waking) return;
  }
}

void ScheduledActions::at(Micros time, std::function<void()> action) {
  actions_.emplace(time, std::move(action));
}

Micros ScheduledActions::nextEventTime() {
  return actions_.empty() ? kNoDeadline : actions_.begin()->first;
}

void ScheduledActions::reached(Micros now) {
  while (!actions_.empty() && actions_.begin()->first <= now) {
    auto action = std::move(actions_.begin()->second);
    // Removed before it runs, so an action may itself schedule more; one due by `now` runs in this
    // same loop.
    actions_.erase(actions_.begin());
    action();
  }
}

}  // namespace quindle::testkit
