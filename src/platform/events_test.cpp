/*
 * Drives the event hub with scripted keys, serial input and a clock that the waits move forward,
 * so seconds of waiting cost no real time. A typical test binds a handler, sets the key's state,
 * types keys for now or for a later moment, and then calls a waiting point, because typing alone
 * delivers nothing. The results are read from handler counters, from the keyboard poll and from
 * the clock. The tests on a closed keyboard build their own world, because they script the moment
 * at which the input ends.
 */
#include "platform/events.h"

#include <gtest/gtest.h>

#include "kit/test_world.h"

namespace quindle {
namespace {

using testkit::TestWorld;

struct EventsTest : ::testing::Test {
  TestWorld world;
  // Declared after world, since it is initialised from it and members are set up in order of
  // declaration.
  EventHub& events = world.events();
  int runs = 0;
  void bindCounter(int key) {
    // Binds without touching the state, so a test has to set held or enabled itself before a press
    // can count.
    events.bindKey(key, [this] { ++runs; });
  }
};

TEST_F(EventsTest, HeldPressRunsOnceWhenTheBindingIsEnabled) {
  bindCounter(2);
  events.setKeyState(2, BindingState::held);
  world.keyboard.type(keys::function(2));
  world.keyboard.type(keys::function(2));
  events.serviceEvents();
  EXPECT_EQ(runs, 0);
  events.setKeyState(2, BindingState::enabled);
  EXPECT_EQ(runs, 1) << "two presses while held are remembered as one";
  // The second round of held and enabled shows that the first run used up the remembered press.
  events.setKeyState(2, BindingState::held);
  events.setKeyState(2, BindingState::enabled);
  EXPECT_EQ(runs, 1);
}

TEST_F(EventsTest, EnabledBindingRunsAtTheNextWaitingPoint) {
  bindCounter(13);
  events.setKeyState(13, BindingState::enabled);
  // The press comes half a second into a pause of one second, so it is the pause that has to
  // notice it and run the handler.
  world.keyboard.type(keys::extended(keys::kScanRight), 500'000);
  events.pause(kMicrosPerSecond);
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(events.pollKey().has_value()) << "a handled press does not reach the poll";
}

TEST_F(EventsTest, PressOnAnOffBindingReachesThePollAsSoftKeyTextOrItself) {
  bindCounter(1);
  events.setKeyState(1, BindingState::off);
  world.keyboard.type(keys::function(1));
  EXPECT_EQ(events.pollKey(), keys::function(1));
  // The text is queued as separate key presses, which is why two polls are needed to fetch it.
  events.setSoftKeyText(1, "AB");
  world.keyboard.type(keys::function(1));
  EXPECT_EQ(events.pollKey(), keys::character('A'));
  EXPECT_EQ(events.pollKey(), keys::character('B'));
  EXPECT_EQ(runs, 0);
}

TEST_F(EventsTest, OffForgetsARememberedPress) {
  bindCounter(5);
  events.setKeyState(5, BindingState::held);
  world.keyboard.type(keys::function(5));
  events.serviceEvents();
  // Switching off clears the pending mark, so enabling afterwards finds nothing to run.
  events.setKeyState(5, BindingState::off);
  events.setKeyState(5, BindingState::enabled);
  EXPECT_EQ(runs, 0);
}

TEST_F(EventsTest, AHandlerIsNeverReEntered) {
  int depth = 0;
  int deepest = 0;
  events.bindKey(1, [&] {
    ++runs;
    deepest = std::max(deepest, ++depth);
    events.pause(kMicrosPerSecond);  // F1 is pressed again meanwhile
    --depth;
  });
  events.setKeyState(1, BindingState::enabled);
  world.keyboard.type(keys::function(1));
  // This press arrives at 0.5 s, while the first run pauses until 1 s. It is marked pending but
  // not run, because the running generation is still the current one; the loop in runIfDue picks
  // it up once the handler returns.
  world.keyboard.type(keys::function(1), 500'000);
  events.serviceEvents();
  EXPECT_EQ(deepest, 1);
  EXPECT_EQ(runs, 2) << "the press made during the handler runs after it";
}

// A handler that gives its own key another meaning while it runs (keyboard
// tuning does): a press of the key then runs the new handler, inside the
// first one, which is still never re-entered itself.
TEST_F(EventsTest, AHandlerThatBindsItsOwnKeyAnewHearsItsPresses) {
  int outer = 0;
  int inner = 0;
  events.bindKey(11, [&] {
    ++outer;
    // Binding anew gives the key a new generation, so the presses at 0.3 s and 0.6 s are not taken
    // for a re-entry and run the inner handler during the pause.
    events.bindKey(11, [&] { ++inner; });
    events.setKeyState(11, BindingState::enabled);
    events.pause(kMicrosPerSecond);  // Up is pressed twice meanwhile
    // The state belongs to the key and not to a handler, so the key stays off after the outer
    // handler ends.
    events.setKeyState(11, BindingState::off);
  });
  events.setKeyState(11, BindingState::enabled);
  world.keyboard.type(keys::extended(keys::kScanUp));
  world.keyboard.type(keys::extended(keys::kScanUp), 300'000);
  world.keyboard.type(keys::extended(keys::kScanUp), 600'000);
  events.serviceEvents();
  EXPECT_EQ(outer, 1);
  EXPECT_EQ(inner, 2);
}

// A terminal delivers a grey key as the keypad key. While the keypad key's
// binding is off and the grey key's is enabled, the press goes to the grey
// key; otherwise the keypad key's own state decides.
TEST_F(EventsTest, AScopedBindingIsGoneWithItsScope) {
  {
    ScopedKeyBinding esc(
        events, key_numbers::kEsc, [this] { ++runs; }, BindingState::enabled);
  }
  EXPECT_EQ(events.keyState(key_numbers::kEsc), BindingState::off);
  // Enabling brings back no handler, and acceptKey leaves a key without one to the poll.
  events.setKeyState(key_numbers::kEsc, BindingState::enabled);  // as a careless caller might
  world.keyboard.type(keys::character(keys::kEsc));
  EXPECT_EQ(events.pollKey(), keys::character(keys::kEsc)) << "no handler is left to take it";
  EXPECT_EQ(runs, 0);

  // A key bound anew while the scope lasted keeps its new binding.
  int later = 0;
  {
    ScopedKeyBinding first(
        events, 2, [this] { ++runs; }, BindingState::enabled);
    // The new binding changes the generation, so the destructor of first no longer recognises the
    // key as its own and leaves it alone. The enabled state carries over, which is why the later
    // handler runs without another setKeyState.
    events.bindKey(2, [&later] { ++later; });
  }
  world.keyboard.type(keys::function(2));
  events.serviceEvents();
  EXPECT_EQ(later, 1);
  EXPECT_EQ(runs, 0);
}

TEST_F(EventsTest, AKeypadPressGoesToTheEnabledGreyKeyWhenItsOwnBindingIsOff) {
  struct Case {
    const char* what;
    BindingState keypad;
    BindingState grey;
    int keypadRuns;
    int greyRuns;
    // False also for a press that is merely remembered: with the keypad key held, neither handler
    // runs, yet the poll stays empty.
    bool reachesThePoll;
  };
  const Case cases[] = {
      {"keypad off, grey enabled", BindingState::off, BindingState::enabled, 0, 1, false},
      {"keypad off, grey held", BindingState::off, BindingState::held, 0, 0, true},
      {"keypad enabled, grey enabled", BindingState::enabled, BindingState::enabled, 1, 0, false},
      {"keypad held, grey enabled", BindingState::held, BindingState::enabled, 0, 0, false},
      {"both off", BindingState::off, BindingState::off, 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new world for each case, so that no binding or remembered press from the case before can
    // affect it.
    TestWorld fresh;
    EventHub& hub = fresh.events();
    hub.defineKey(key_numbers::kPgDn, 0, keys::kScanPgDn);
    hub.defineKey(key_numbers::kGreyPgDn, kGreyKeyFlag, keys::kScanPgDn);
    int keypadRuns = 0;
    int greyRuns = 0;
    hub.bindKey(key_numbers::kPgDn, [&] { ++keypadRuns; });
    hub.bindKey(key_numbers::kGreyPgDn, [&] { ++greyRuns; });
    hub.setKeyState(key_numbers::kPgDn, c.keypad);
    hub.setKeyState(key_numbers::kGreyPgDn, c.grey);
    fresh.keyboard.type(keys::extended(keys::kScanPgDn));
    // Must come before the counters are compared, because the poll is what reads the key and runs
    // the handlers.
    EXPECT_EQ(hub.pollKey().has_value(), c.reachesThePoll);
    EXPECT_EQ(keypadRuns, c.keypadRuns);
    EXPECT_EQ(greyRuns, c.greyRuns);
  }
}

struct KeyNumberCase {
  KeyPress key;
  int number;
};

TEST_F(EventsTest, TerminalKeysArriveAsKeypadAndUnshiftedKeyNumbers) {
  events.defineKey(15, 0, keys::kScanPgUp);
  events.defineKey(16, 0, keys::kScanPgDn);
  events.defineKey(17, 0, keys::kScanEsc);
  // Shares its scan code with key 15 but carries the grey flag. PgUp is still expected as 15,
  // because keyNumberOf matches flag-0 definitions alone.
  events.defineKey(22, kGreyKeyFlag, keys::kScanPgUp);
  events.defineKey(25, 0, keys::kScanHome);
  const KeyNumberCase cases[] = {
      {keys::function(1), 1},
      {keys::function(10), 10},
      {keys::extended(keys::kScanUp), 11},
      {keys::extended(keys::kScanLeft), 12},
      {keys::extended(keys::kScanRight), 13},
      {keys::extended(keys::kScanDown), 14},
      {keys::extended(keys::kScanPgUp), 15},
      {keys::extended(keys::kScanPgDn), 16},
      {keys::character(keys::kEsc), 17},
      {keys::extended(keys::kScanHome), 25},
      {keys::character('a'), 0},
      {keys::character(keys::kEnter), 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(events.keyNumberOf(c.key), c.number)
        << int(c.key.character) << "/" << int(c.key.scanCode);
  }
}

TEST_F(EventsTest, TimerTicksOncePerPeriodAndIsNotReEntered) {
  int ticks = 0;
  int depth = 0;
  int deepest = 0;
  events.startTimer(1, [&] {
    ++ticks;
    deepest = std::max(deepest, ++depth);
    // The first tick is due after 1 s and its handler lasts until 2.5 s, beyond the next due time
    // at 2 s. The timer is passed over during this inner pause, so the depth stays at 1 and the
    // late tick follows after the handler has returned.
    events.pause(1'500'000);  // longer than the period
    --depth;
  });
  events.pause(3 * kMicrosPerSecond + 100'000);
  EXPECT_EQ(deepest, 1);
  EXPECT_GE(ticks, 1);
  events.stopTimer();
  int before = ticks;
  events.pause(5 * kMicrosPerSecond);
  EXPECT_EQ(ticks, before);
}

TEST_F(EventsTest, TimerDeadlineEndsAWaitWithoutRealTime) {
  int ticks = 0;
  events.startTimer(3, [&] { ++ticks; });
  // The wait has no deadline of its own and no serial input is scripted, so the timer has to end
  // the block. The condition is tested after the events are served and so sees the tick at exactly
  // 3 s.
  bool arrived = events.waitUntil([&] { return ticks > 0 || world.fakeSerial.available() >= 38; });
  EXPECT_TRUE(arrived);
  EXPECT_EQ(ticks, 1);
  EXPECT_EQ(world.clock.now(), 3 * kMicrosPerSecond);
}

TEST_F(EventsTest, ReceiveEventRunsOnlyWhenEnabledWithCharactersWaiting) {
  std::string err;
  world.fakeSerial.open('1', err);
  events.bindReceive([&] {
    ++runs;
    // Takes the characters out of the port; left there, they would keep the event due and the
    // handler would run again at the next service.
    world.fakeSerial.read(99);
  });
  events.setReceiveState(BindingState::enabled);
  EXPECT_EQ(runs, 0) << "nothing waiting";
  // Receiving has no pending mark to set. The characters waiting in the port are themselves what
  // is remembered, so enabling finds them and runs the handler at once.
  events.setReceiveState(BindingState::held);
  world.fakeSerial.feed("IF;");
  events.serviceEvents();
  EXPECT_EQ(runs, 0);
  events.setReceiveState(BindingState::enabled);
  EXPECT_EQ(runs, 1);
  events.setReceiveState(BindingState::off);
  world.fakeSerial.feed("IF;");
  events.serviceEvents();
  EXPECT_EQ(runs, 1);
}

// Input that ends halfway through a wait: the wait ends there, by
// TerminalClosed (waitForActivity returns, as on any activity, so that the
// caller can take what came with the end), and the next wait throws at once
// instead of waiting.
TEST(EventsClosedKeyboardTest, EveryWaitingPointEndsWhenTheInputEnds) {
  // Far below the 10 s deadlines used in the cases, so a clock that stops here shows that the end
  // of input, and not a deadline, ended the wait.
  constexpr Micros kEnd = 500'000;
  struct Case {
    const char* where;
    // A plain function pointer is enough because the lambdas capture nothing; each gets the hub of
    // its own case's world.
    void (*wait)(EventHub&);
    bool returnsAtTheEnd;
  };
  const Case cases[] = {
      {"waitForKey", [](EventHub& e) { e.waitForKey(); }, false},
      {"waitUntil", [](EventHub& e) { e.waitUntil([] { return false; }, 10 * kMicrosPerSecond); },
       false},
      {"waitUntil for serial characters without a deadline",
       [](EventHub& e) { e.waitUntil([] { return false; }, kNoDeadline, true); }, false},
      {"pause", [](EventHub& e) { e.pause(10 * kMicrosPerSecond); }, false},
      {"waitForActivity", [](EventHub& e) { e.waitForActivity(10 * kMicrosPerSecond); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    TestWorld world;
    world.keyboard.closeAt(kEnd);
    if (c.returnsAtTheEnd) {
      c.wait(world.events());
    } else {
      EXPECT_THROW(c.wait(world.events()), TerminalClosed);
    }
    EXPECT_EQ(world.clock.now(), kEnd);
    EXPECT_EQ(world.waiter.waits(), 1) << "one wait, up to the end";
    // The keyboard is closed from the start of this call, so even waitForActivity throws before it
    // blocks, and the count of waits stays at 1.
    EXPECT_THROW(c.wait(world.events()), TerminalClosed) << "and at once after it";
    EXPECT_EQ(world.waiter.waits(), 1);
  }
}

// The bounded wait the link paces its writes with goes on to its deadline
// after the input has ended, and serves what came before the end.
TEST(EventsClosedKeyboardTest, PauseUntilWaitsOutItsDeadlineWithoutThrowing) {
  TestWorld world;
  EventHub& events = world.events();
  int runs = 0;
  events.bindKey(2, [&] { ++runs; });
  events.setKeyState(2, BindingState::enabled);
  // Typed before the input ends at 0.2 s, so its handler must run although the pause goes on to
  // 0.7 s.
  world.keyboard.type(keys::function(2), 100'000);
  world.keyboard.closeAt(200'000);
  EXPECT_NO_THROW(events.pauseUntil(700'000));
  EXPECT_EQ(world.clock.now(), 700'000);
  EXPECT_EQ(runs, 1);
  // This pause starts with the keyboard already closed and must still let the time pass up to its
  // deadline.
  EXPECT_NO_THROW(events.pauseUntil(900'000));
  EXPECT_EQ(world.clock.now(), 900'000);
}

TEST(EventsClosedKeyboardTest, KeysTypedBeforeTheEndAreStillDelivered) {
  TestWorld world;
  EventHub& events = world.events();
  int runs = 0;
  events.bindKey(2, [&] { ++runs; });
  events.setKeyState(2, BindingState::enabled);
  world.keyboard.type(keys::character('a'), 100'000);
  world.keyboard.type(keys::function(2), 200'000);
  world.keyboard.closeAt(200'000);
  world.keyboard.type(keys::character('z'), 300'000);  // after the end: never comes
  EXPECT_EQ(events.waitForKey(), keys::character('a'));
  // Delivery comes before the closed check: the poll reads F2 and runs its handler, finds nothing
  // left for the caller, and only then does the wait throw.
  EXPECT_THROW(events.waitForKey(), TerminalClosed);
  EXPECT_EQ(runs, 1) << "the bound key typed as the input ended still ran";
  EXPECT_EQ(world.clock.now(), 200'000);
}

TEST_F(EventsTest, WaitingForAKeyWithNothingScriptedIsReportedAsStuck) {
  // No key, timer or deadline could ever end this wait, so the test world throws instead of
  // letting the test hang.
  EXPECT_THROW(events.waitForKey(), testkit::WorldStalled);
}

}  // namespace
}  // namespace quindle
