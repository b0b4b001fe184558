// Start-up against the simulated transceiver: the exact commands on the wire
// and what the program learns.
#include <gtest/gtest.h>

#include "core/startup.h"
#include "kit/radio_world.h"
#include "kit/session_keys.h"
#include "program/program.h"
#include "views/title_screen.h"

namespace quindle {
namespace {

using testkit::RadioWorld;
using testkit::WorldStalled;

// One starting state of the simulated set, followed by what start-up must send and learn from it.
// The members up to channelEmpty feed startState; the rest are expected values, with the modes as
// wire digits.
struct DiscoveryCase {
  const char* what;
  int function;
  bool split;
  int channel;
  bool channelEmpty;
  Commands wire;
  int split_;
  int currentVfo;
  const char* modeA;
  const char* modeB;
};

// The VFO modes differ, 2 for A and 1 for B, so a mode stored under the wrong VFO fails the test.
sim::RadioState startState(const DiscoveryCase& c) {
  sim::RadioState s = sim::defaultStartState();
  s.function = c.function;
  s.split = c.split;
  s.channel = c.channel;
  s.vfo[0] = {14'195'000, 2};  // USB
  s.vfo[1] = {7'050'000, 1};   // LSB
  // A filled channel holds mode 5, which neither VFO has, so a mode taken from memory into a VFO's
  // place would show.
  s.memory[c.channel].receive =
      c.channelEmpty ? sim::MemoryHalf{} : sim::MemoryHalf{3'330'000, 5, '0'};
  return s;
}

// Start-up has to visit a VFO to learn its mode, then go back. From VFO A that is "fn1;", "if;",
// "fn0;". From memory it visits B, then A, and "fn2;" returns it.
TEST(StartupRadioTest, ModeDiscoveryFromEachStartingSource) {
  const DiscoveryCase cases[] = {
      {"VFO A", 0, false, 12, false, {"if;", "if;", "fn1;", "if;", "fn0;"}, 0, 0, "2", "1"},
      {"VFO A with split",
       0,
       true,
       12,
       false,
       {"if;", "if;", "fn1;", "if;", "fn0;"},
       1,
       0,
       "2",
       "1"},
      {"VFO B", 1, false, 12, false, {"if;", "if;", "fn0;", "if;", "fn1;"}, 0, 1, "2", "1"},
      {"memory channel",
       2,
       false,
       12,
       false,
       {"if;", "if;", "fn1;", "if;", "fn0;", "if;", "fn2;"},
       0,
       0,
       "2",
       "1"},
      {"empty memory channel",
       2,
       false,
       12,
       true,
       {"if;", "if;", "fn0;", "if;", "fn1;", "if;", "fn0;"},
       0,
       0,
       "2",
       "1"},
  };
  for (const DiscoveryCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A new world for each case keeps heard() free of the commands of the case before.
    RadioWorld w(startState(c));
    w.writeFiles();
    EXPECT_THROW(runProgram(w.program), WorldStalled) << "stops at the key prompt";
    EXPECT_EQ(w.heard(), c.wire);
    EXPECT_EQ(w.program.rig.split, c.split_);
    EXPECT_EQ(indexOf(w.program.rig.currentVfo), c.currentVfo);
    EXPECT_EQ(std::string(1, wireDigit(w.program.rig.vfoMode[0])), c.modeA);
    EXPECT_EQ(std::string(1, wireDigit(w.program.rig.vfoMode[1])), c.modeB);
    // The empty channel is the exception: that run ends on VFO A, function 0, and not on memory.
    EXPECT_EQ(w.radio.state().function, c.channelEmpty ? 0 : c.function)
        << "the radio ends on the source it started on";
    EXPECT_EQ(testkit::cellsText(w.world.shownPage(), 23, 2, 79), kPressAnyKeyLine);
  }
}

// Transmitting with split, the set reports the transmit VFO: start-up learns
// what it can without switching the set off the VFO it works from.
TEST(StartupRadioTest, ASetTransmittingWithSplitStaysOnItsVfo) {
  // The function digits 0 and 1 serve as VFO indexes too, which the checks below rely on.
  for (int function : {0, 1}) {
    SCOPED_TRACE(function);
    sim::RadioState start = sim::defaultStartState();
    start.function = function;
    start.split = true;
    start.transmitting = true;
    RadioWorld w(start);
    w.writeFiles();
    EXPECT_THROW(runProgram(w.program), WorldStalled);
    // No "fn" command may appear here, since one would move the set off its VFO.
    EXPECT_EQ(w.heard(), (Commands{"if;", "if;"}));
    EXPECT_EQ(w.radio.state().function, function);
    EXPECT_TRUE(w.program.rig.split);
    EXPECT_EQ(indexOf(w.program.rig.currentVfo), function);
    // Gives the other VFO: working from 0 it transmits on 1, and from 1 on 0.
    const int transmitVfo = 1 - function;
    EXPECT_EQ(wireDigit(w.program.rig.vfoMode[transmitVfo]), '0' + start.vfo[transmitVfo].mode);
  }
}

TEST(StartupRadioTest, UnusedReplyPositionsMayHoldBlanksOrZeros) {
  for (bool zeros : {false, true}) {
    // The wire list stays empty because this test does not compare it. Both expected values are 1,
    // so a filler zero read in their place would fail.
    DiscoveryCase c{"VFO B", 1, true, 12, false, {}, 1, 1, "2", "1"};
    RadioWorld w(startState(c));
    w.radio.setZeros(zeros);
    w.writeFiles();
    EXPECT_THROW(runProgram(w.program), WorldStalled);
    EXPECT_EQ(w.program.rig.split, 1) << zeros;
    EXPECT_EQ(w.program.rig.currentVfo, Vfo::b) << zeros;
  }
}

TEST(StartupRadioTest, ReplyTricklingInJustUnderTheTimeOutIsAccepted) {
  RadioWorld w;
  w.writeFiles();
  // Integer division gives 76315 for each of the report's 38 characters, 2,899,970 in all, just
  // short of the three seconds allowed.
  w.radio.setTrickle(2'900'000 / 38);
  EXPECT_THROW(runProgram(w.program), WorldStalled);
  EXPECT_FALSE(w.program.link.failed());
  EXPECT_EQ(w.world.console.beeps, 1) << "only the prompt's beep, no error box";
  EXPECT_EQ(testkit::cellsText(w.world.shownPage(), 23, 2, 79), kPressAnyKeyLine);
}

TEST(StartupRadioTest, ReportsArrivingAheadOfEachReplyDoNotShiftTheReplies) {
  sim::RadioState s = sim::defaultStartState();
  // Starting on VFO B with two different modes makes a reply matched to the wrong question visible
  // in the VFO or the modes.
  s.function = 1;
  s.vfo[0].mode = 3;
  s.vfo[1].mode = 6;
  RadioWorld w(s, /*reportsAhead=*/true);
  w.writeFiles();
  EXPECT_THROW(runProgram(w.program), WorldStalled);
  EXPECT_FALSE(w.program.link.failed());
  EXPECT_EQ(w.program.rig.currentVfo, Vfo::b);
  EXPECT_EQ(w.program.rig.vfoMode[0], Mode::cw);
  EXPECT_EQ(w.program.rig.vfoMode[1], Mode::fsk);
}

}  // namespace
}  // namespace quindle
