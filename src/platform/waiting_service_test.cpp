// The waiting service of the event hub (the rig-control port): where it is
// served, what it is told, and how it bounds and wakes the waits.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "kit/fake_devices.h"
#include "kit/fake_time.h"
#include "kit/session_keys.h"
#include "platform/events.h"

namespace quindle {
namespace {

using testkit::FakeClock;
using testkit::ScriptedKeyboard;

// Lets time run to each deadline (a second when there is none) and notes
// the extra descriptors every wait was given.
class RecordingWaiter : public Waiter {
 public:
  explicit RecordingWaiter(FakeClock& clock) : clock_(clock) {}
  void wait(Micros deadline, bool) override {
    watchedCounts.push_back(extra_ == nullptr ? 0 : static_cast<int>(extra_->size()));
    deadlines.push_back(deadline);
    clock_.advanceTo(deadline == kNoDeadline ? clock_.now() + kSecond : deadline);
  }
  std::vector<int> watchedCounts;
  std::vector<Micros> deadlines;

 private:
  FakeClock& clock_;
};

class RecordingService : public WaitingService {
 public:
  explicit RecordingService(Clock& clock) : clock_(clock) {}
  bool serve(ServiceMoment moment) override {
    moments.push_back(moment);
    times.push_back(clock_.now());
    depth = depth + 1;
    deepest = std::max(deepest, depth);
    if (during) during();
    depth = depth - 1;
    const bool acted = actNext;
    actNext = false;
    return acted;
  }
  void watchedDescriptors(std::vector<WatchedDescriptor>& out) const override {
    out.push_back({7, true, false});
  }
  Micros nextDeadline() const override { return deadline; }

  std::vector<ServiceMoment> moments;
  std::vector<Micros> times;
  std::function<void()> during;
  bool actNext = false;
  Micros deadline = kNoDeadline;
  int depth = 0;
  int deepest = 0;

 private:
  Clock& clock_;
};

struct WaitingServiceTest : ::testing::Test {
  FakeClock clock;
  ScriptedKeyboard keyboard{clock};
  RecordingWaiter waiter{clock};
  EventHub events{keyboard, clock, waiter};
  RecordingService service{clock};
  void SetUp() override { events.attachService(&service); }
};

TEST_F(WaitingServiceTest, IsToldWhetherTheMainLoopIdlesOrAKeysHandlerRuns) {
  events.waitIdle(kSecond);
  ASSERT_FALSE(service.moments.empty());
  for (ServiceMoment m : service.moments) EXPECT_EQ(m, ServiceMoment::idle);

  service.moments.clear();
  events.bindKey(1, [&] { events.pause(kSecond / 2); });
  events.setKeyState(1, BindingState::enabled);
  keyboard.type(keys::function(1));
  events.serviceEvents();
  EXPECT_NE(std::find(service.moments.begin(), service.moments.end(), ServiceMoment::operation),
            service.moments.end())
      << "the handler's pause serves it as an operation";

  service.moments.clear();
  events.pause(kSecond / 2);
  ASSERT_FALSE(service.moments.empty());
  for (ServiceMoment m : service.moments) EXPECT_EQ(m, ServiceMoment::other);
}

TEST_F(WaitingServiceTest, IsNeverReEnteredAndItsOwnWaitsDoNotWatchItsSockets) {
  bool first = true;
  service.during = [&] {
    if (!first) return;
    first = false;
    events.pause(kSecond / 2);  // a command paced out meanwhile
  };
  events.pause(2 * kSecond);
  EXPECT_EQ(service.deepest, 1);
  // The waits inside the service were given no descriptors of its own;
  // the others were given its one.
  ASSERT_GE(waiter.watchedCounts.size(), 2u);
  EXPECT_EQ(waiter.watchedCounts.front(), 0);
  EXPECT_EQ(waiter.watchedCounts.back(), 1);
}

TEST_F(WaitingServiceTest, ItsDeadlineBoundsTheWaitAndItsWorkEndsTheIdleWait) {
  service.deadline = 300'000;
  events.waitIdle(5 * kSecond);
  EXPECT_EQ(clock.now(), 300'000) << "woken at its deadline, then back to the loop";
  EXPECT_EQ(service.times.back(), 300'000);

  service.deadline = kNoDeadline;
  service.actNext = true;
  const Micros before = clock.now();
  events.waitIdle(before + 5 * kSecond);
  EXPECT_EQ(clock.now(), before) << "what it did is taken up before any sleep";
}

}  // namespace
}  // namespace quindle
