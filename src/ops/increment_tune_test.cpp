// Incrmt (F4) against the simulated transceiver: RIT and XIT switched, the
// offset cleared, or stepped 10 Hz at a time to a typed value.
#include <gtest/gtest.h>

#include "kit/offset_text.h"
#include "kit/operator_session.h"
#include "kit/session_keys.h"
#include "ops/operations.h"
#include "program/program.h"

namespace quindle {
namespace {

Commands repeated(const char* command, int times) {
  return Commands(static_cast<std::size_t>(times), command);
}

TEST(IncrementTuneTest, EachChoiceSendsItsCommands) {
  struct Case {
    const char* what;
    bool rit;
    bool xit;
    int offset;
    const char* typed;
    Commands sent;
    int offsetAfter;
    const char* increment;  // the increment line's figure, normal display mode
  };
  const Case cases[] = {
      {"up 120 Hz", true, false, 0, "120\r", repeated("ru;", 12), 120, " 0.12K"},
      {"down to -50 Hz", true, false, 120, "-50\r", repeated("rd;", 17), -50, "-0.05K"},
      {"in kHz", false, true, 0, ".1K\r", repeated("ru;", 10), 100, " 0.10K"},
      {"to where it is", true, false, 120, "120\r", {}, 120, " 0.12K"},
      {"RIT on", false, false, 0, "R", {"rt1;"}, 0, " 0.00K"},
      {"RIT off", true, false, 0, "R", {"rt0;"}, 0, " 0.00K"},
      {"XIT on", false, false, 0, "T", {"xt1;"}, 0, " 0.00K"},
      {"XIT off", false, true, 0, "T", {"xt0;"}, 0, " 0.00K"},
      {"clear", true, false, 120, "C", {"rc;"}, 0, " 0.00K"},
      {"Quit", true, false, 120, "Q", {}, 120, " 0.12K"},
      {"Enter alone", true, false, 120, "\r", {}, 120, " 0.12K"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sim::RadioState start = sim::defaultStartState();
    start.rit = c.rit;
    start.xit = c.xit;
    start.offset = c.offset;
    OperatorSession s(start);
    s.function(kAtMainScreen, 4);
    s.type(kAtMainScreen + kSecond / 10, c.typed);
    s.runUntil(6 * kSecond);
    EXPECT_EQ(s.operationCommands(), c.sent);
    EXPECT_EQ(s.w.radio.state().offset, c.offsetAfter);
    EXPECT_EQ(s.row(s.program.panels.sourceEntries + 4, 36, 41), c.increment);
  }
}

TEST(IncrementTuneTest, StepsShowTheOffsetAndTheReceiveFrequencyAtOnce) {
  // Stopped right after the operation, before the radio's report: what the
  // screen shows comes from the steps themselves.
  sim::RadioState start = sim::defaultStartState();
  start.rit = true;
  OperatorSession s(start);
  std::string increment;
  std::string receive;
  std::string stored;
  s.function(kAtMainScreen, 4);
  s.type(kAtMainScreen + kSecond / 10, "120\r");
  s.at(kAtMainScreen + kSecond / 10, [&] {
    s.w.radio.setSilent(true);  // no report comes to redraw the panels
  });
  s.at(kAtMainScreen + kSecond / 2, [&] {
    increment = s.row(s.program.panels.sourceEntries + 4, 36, 41);
    receive = s.row(3, 5, 13);
    stored = testkit::offsetText(s.program.rig.report);
  });
  s.runUntil(kAtMainScreen + kSecond);
  EXPECT_EQ(increment, " 0.12K");
  EXPECT_EQ(receive, "14.195.12");
  EXPECT_EQ(stored, "+0120");
}

// An offset the set's 10 Hz steps never give is still counted in whole steps
// rounded down: -125 Hz is -13 steps, so "-120" is one step up.
TEST(IncrementTuneTest, AnOffsetBetweenStepsCountsAsTheStepBelow) {
  testkit::TestWorld world;
  Program& program = world.program;
  std::string error;
  program.link.port().open('1', error);
  program.rig.report.offsetHertz = -125;
  program.rig.report.offsetNegative = true;
  program.rig.report.rit = true;
  program.rig.report.xit = false;
  world.keyboard.type("-120\r");
  incrementTune(program);
  EXPECT_EQ(world.fakeSerial.written, "ai0;ru;");
  EXPECT_EQ(testkit::offsetText(program.rig.report), "-0115");
}

}  // namespace
}  // namespace quindle
