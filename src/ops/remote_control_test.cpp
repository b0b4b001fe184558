// The rig-control port inside the whole program, against the simulated
// transceiver on the fake clock: which sets reach the radio, when they are
// refused or wait, and what clients read meanwhile.
#include "ops/remote_control.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "kit/operator_session.h"
#include "kit/scripted_clients.h"
#include "kit/session_keys.h"
#include "program/program.h"

namespace quindle {
namespace {

// A session with the port served, its clients scripted.
struct RemoteSession {
  explicit RemoteSession(const sim::RadioState& start = sim::defaultStartState(),
                         char transmitControl = '1')
      : s(start), clients(s.w.clock), remote(s.program, clients) {
    s.w.world.waiter.addSource(&clients);
    s.w.world.directory.write("quindle.def", std::string("1DEMO            172") + transmitControl);
  }
  // The set commands the radio heard from `from` on: the report's queries
  // and "ai1;" left out.
  Commands setsHeardFrom(Micros from) const {
    Commands sets;
    for (const sim::HeardCommand& c : s.w.radio.log()) {
      if (c.at < from) continue;
      const std::string t = c.text;
      if (t == "ai1;" || t == "fa;" || t == "fb;" || t == "ID;" || t.rfind("mr", 0) == 0) continue;
      sets.push_back(t);
    }
    return sets;
  }

  OperatorSession s;
  testkit::ScriptedClients clients;
  RemoteControl remote;
};

// `function` is the radio's own number for the source in use: 0 for VFO A, 1 for VFO B, 2 for
// memory.
sim::RadioState working(int function, bool split = false) {
  sim::RadioState start = sim::defaultStartState();
  start.function = function;
  start.split = split;
  return start;
}

// Works from VFO A with the offset given in hertz, not in steps: 30 is three steps of 10 Hz. RIT
// is on unless told otherwise, so the offset shows in the receive frequency.
sim::RadioState withOffset(int hertz, bool rit = true, bool xit = false) {
  sim::RadioState start = working(0);
  start.offset = hertz;
  start.rit = rit;
  start.xit = xit;
  return start;
}

sim::RadioState onChannel(int channel) {
  sim::RadioState start = working(2);
  start.channel = channel;
  return start;
}

// Spells out an offset's step commands: times(3, "ru;") is what a move from 0 to 30 Hz sends.
Commands times(int count, const std::string& command) {
  return Commands(static_cast<std::size_t>(count), command);
}

Commands joined(Commands first, const Commands& then) {
  first.insert(first.end(), then.begin(), then.end());
  return first;
}

// Runs one request line per case in a session of its own and compares the reply, the exact
// commands the radio heard and, where given, the screen. The screen check shows that the radio's
// report of the change came back and was taken in, not just that the command went out.
TEST(RemoteControlTest, SetsAtTheIdleMainScreenGoOutAsTheKeysSendThem) {
  struct Case {
    const char* what;
    sim::RadioState start;
    char transmitControl;
    const char* line;
    const char* reply;
    // Compared whole and in order, so one command too many fails as well. Empty means that the set
    // was refused or asked for what already was.
    Commands sent;
    const char* receivePanel;  // row 3 from column 5 afterwards; "" not looked at
    int row = 0;               // and this row from `column`, when not 0
    int column = 0;
    const char* shown = "";
  };
  // Some values follow from rounding. "F 7074000.6" rounds to 7074001 Hz. "J -20" from 30 Hz goes
  // from step 3 to step -2, five "rd;". "J 1279" is cut to step 127, one "ru;" above the 126 that
  // 1260 Hz stands for. "J 125" is cut to step 12, where 120 Hz already is, so nothing is sent. "J
  // 1280" is step 128, one beyond the highest, and is refused.
  const Case cases[] = {
      {"VFO A's frequency",
       working(0),
       '1',
       "F 14074000",
       "RPRT 0\n",
       {"ai0;", "fA00014074000;"},
       "14.074.00 USB"},
      {"VFO B's, working from it",
       working(1),
       '1',
       "F 14074000",
       "RPRT 0\n",
       {"ai0;", "fB00014074000;"},
       "14.074.00 LSB"},
      {"the lowest frequency",
       working(0),
       '1',
       "F 30000",
       "RPRT 0\n",
       {"ai0;", "fA00000030000;"},
       ""},
      {"the highest", working(0), '1', "F 29999999", "RPRT 0\n", {"ai0;", "fA00029999999;"}, ""},
      {"a fraction of a hertz",
       working(0),
       '1',
       "F 7074000.6",
       "RPRT 0\n",
       {"ai0;", "fA00007074001;"},
       ""},
      {"below the entry's range", working(0), '1', "F 29999", "RPRT -9\n", {}, "14.195.00 USB"},
      {"above it", working(0), '1', "F 30000000", "RPRT -9\n", {}, ""},
      {"a frequency from memory", working(2), '1', "F 7074000", "RPRT -9\n", {}, ""},
      {"the mode", working(0), '1', "M LSB 0", "RPRT 0\n", {"ai0;", "md1;"}, "14.195.00 LSB"},
      {"the mode in use", working(0), '1', "M USB 0", "RPRT 0\n", {}, ""},
      {"a mode from memory", working(2), '1', "M LSB 0", "RPRT -9\n", {}, ""},
      {"VFO B", working(0), '1', "V VFOB", "RPRT 0\n", {"ai0;", "fn1;"}, " 7.050.00 LSB"},
      {"the VFO in use", working(0), '1', "V VFOA", "RPRT 0\n", {}, ""},
      {"the memory channel",
       working(0),
       '1',
       "V MEM",
       "RPRT 0\n",
       {"ai0;", "MC000;", "fn2;"},
       "14.230.00 USB"},
      {"split on", working(0), '1', "S 1 VFOB", "RPRT 0\n", {"ai0;", "sp1;"}, ""},
      {"split off", working(0, true), '1', "S 0 VFOA", "RPRT 0\n", {"ai0;", "sp0;"}, ""},
      {"split onto the VFO in use", working(0), '1', "S 1 VFOA", "RPRT -9\n", {}, ""},
      {"split as it stands", working(0, true), '1', "S 1 VFOB", "RPRT 0\n", {}, ""},
      {"split as it stands, onto the VFO in use",
       working(0, true),
       '1',
       "S 1 VFOA",
       "RPRT -9\n",
       {},
       ""},
      {"split from memory", working(2), '1', "S 1 VFOB", "RPRT -9\n", {}, ""},
      {"transmit, not allowed", working(0), '1', "T 1", "RPRT -9\n", {}, ""},
      {"transmit, allowed", working(0), '2', "T 1", "RPRT 0\n", {"TX;"}, ""},
      {"receive while receiving", working(0), '1', "T 0", "RPRT 0\n", {}, ""},
      {"transmit, a VFO named", working(0), '2', "T VFOA 1", "RPRT 0\n", {"TX;"}, ""},
      // A VFO named: the one in use, or the other, as F2 and F3 reach it.
      {"VFO B's frequency, working from VFO A",
       working(0),
       '1',
       "F VFOB 7074000",
       "RPRT 0\n",
       {"ai0;", "fB00007074000;"},
       "14.195.00 USB"},
      {"VFO A's frequency from memory",
       working(2),
       '1',
       "F VFOA 7074000",
       "RPRT 0\n",
       {"ai0;", "fA00007074000;"},
       ""},
      {"the memory channel's frequency", working(2), '1', "F MEM 7074000", "RPRT -9\n", {}, ""},
      {"VFO B's mode, working from VFO A",
       working(0),
       '1',
       "M VFOB CW 0",
       "RPRT 0\n",
       {"ai0;", "fn1;", "md3;", "fn0;"},
       "14.195.00 USB"},
      {"VFO A's mode as it is", working(0), '1', "M VFOA USB 0", "RPRT 0\n", {}, ""},
      // Split: the transmit VFO is the other VFO.
      {"the transmit frequency",
       working(0, true),
       '1',
       "I 7060000",
       "RPRT 0\n",
       {"ai0;", "fB00007060000;"},
       "14.195.00 USB",
       7,
       5,
       " 7.060.00 LSB"},
      {"the transmit frequency, working from VFO B",
       working(1, true),
       '1',
       "I 21074000",
       "RPRT 0\n",
       {"ai0;", "fA00021074000;"},
       " 7.050.00 LSB",
       7,
       5,
       "21.074.00 USB"},
      {"the transmit frequency out of range",
       working(0, true),
       '1',
       "I 31000000",
       "RPRT -9\n",
       {},
       ""},
      {"the transmit frequency from memory", working(2), '1', "I 7060000", "RPRT -9\n", {}, ""},
      {"the transmit mode",
       working(0, true),
       '1',
       "X USB 0",
       "RPRT 0\n",
       {"ai0;", "fn1;", "md2;", "fn0;"},
       "14.195.00 USB",
       7,
       5,
       " 7.050.00 USB"},
      {"the transmit mode as it is", working(0, true), '1', "X LSB 0", "RPRT 0\n", {}, ""},
      {"the transmit frequency and mode",
       working(0, true),
       '1',
       "K 7060000 CW 0",
       "RPRT 0\n",
       {"ai0;", "fB00007060000;", "fn1;", "md3;", "fn0;"},
       "14.195.00 USB",
       7,
       5,
       " 7.060.00 CW "},
      {"the transmit frequency, its mode as it is",
       working(0, true),
       '1',
       "K 7060000 LSB 0",
       "RPRT 0\n",
       {"ai0;", "fB00007060000;"},
       ""},
      {"the transmit mode from memory", working(2), '1', "X USB 0", "RPRT -9\n", {}, ""},
      // The offset: F4's steps of 10 Hz, shown on the increment line.
      {"the offset up", withOffset(0), '1', "J 30", "RPRT 0\n", joined({"ai0;"}, times(3, "ru;")),
       "14.195.03 USB", 7, 36, " 0.03K"},
      {"the offset down through zero", withOffset(30), '1', "J -20", "RPRT 0\n",
       joined({"ai0;"}, times(5, "rd;")), "14.194.98 USB", 7, 36, "-0.02K"},
      {"the offset of XIT, RIT off", withOffset(0, false, true), '1', "Z 50", "RPRT 0\n",
       joined({"ai0;"}, times(5, "ru;")), "14.195.00 USB", 7, 5, "14.195.05 USB"},
      {"the offset to the highest step",
       withOffset(1260),
       '1',
       "J 1279",
       "RPRT 0\n",
       {"ai0;", "ru;"},
       "",
       7,
       36,
       " 1.27K"},
      {"the offset cleared",
       withOffset(-120),
       '1',
       "J 0",
       "RPRT 0\n",
       {"ai0;", "rc;"},
       "",
       7,
       36,
       " 0.00K"},
      {"the offset as it is", withOffset(120), '1', "J 125", "RPRT 0\n", {}, ""},
      {"the offset beyond the steps", withOffset(0), '1', "J 1280", "RPRT -9\n", {}, ""},
      {"the offset below them", withOffset(0), '1', "Z -1290", "RPRT -9\n", {}, ""},
      // RIT and XIT on and off: F4's R and T.
      {"RIT on", withOffset(0, false), '1', "U RIT 1", "RPRT 0\n", {"ai0;", "rt1;"}, ""},
      {"RIT off", withOffset(0, true), '1', "U RIT 0", "RPRT 0\n", {"ai0;", "rt0;"}, ""},
      {"RIT on as it is", withOffset(0, true), '1', "U RIT 1", "RPRT 0\n", {}, ""},
      {"XIT on", withOffset(0, false), '1', "U XIT 1", "RPRT 0\n", {"ai0;", "xt1;"}, ""},
      // The memory channel: F1 with a channel number.
      {"a memory channel",
       working(0),
       '1',
       "E 5",
       "RPRT 0\n",
       {"ai0;", "MC005;", "fn2;"},
       " 3.985.00 LSB"},
      {"a split channel",
       working(0),
       '1',
       "E 90",
       "RPRT 0\n",
       {"ai0;", "MC090;", "fn2;"},
       "14.195.00 USB",
       7,
       5,
       "14.225.00 USB"},
      {"the channel in use", onChannel(5), '1', "E 5", "RPRT 0\n", {}, ""},
      {"another channel from memory",
       onChannel(5),
       '1',
       "E 1",
       "RPRT 0\n",
       {"ai0;", "MC001;", "fn2;"},
       " 7.074.00 USB"},
      {"no such channel", working(0), '1', "E 100", "RPRT -9\n", {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RemoteSession r(c.start, c.transmitControl);
    // A second after the main screen appears the program is in its idle wait, the only moment at
    // which a set is carried out.
    const Micros at = kAtMainScreen + kSecond;
    r.clients.send(at, c.line);
    // Two seconds leave time for the commands, the radio's report of them and the redrawing of the
    // panels.
    r.s.runUntil(at + 2 * kSecond);
    EXPECT_EQ(r.clients.replies[1], c.reply);
    EXPECT_EQ(r.setsHeardFrom(at), c.sent);
    if (c.receivePanel[0] != '\0') {
      // Columns 5 to 17 are 13 characters, the length of "14.074.00 USB"; a frequency below 10 MHz
      // starts with a blank.
      EXPECT_EQ(r.s.row(3, 5, 17), c.receivePanel);
    }
    if (c.row != 0) {
      const std::string shown = c.shown;
      // The last column counts too: " 0.03K" from column 36 is six characters and ends at 41.
      EXPECT_EQ(r.s.row(c.row, c.column, c.column + static_cast<int>(shown.size()) - 1), shown);
    }
  }
}

// Opens a menu or an entry, sends one set of several kinds and two reads while it waits for a key,
// then leaves it with Esc. The handler is running, so settle answers busy without starting a hold.
TEST(RemoteControlTest, WhileAnOperationRunsSetsAreRefusedBusyAndReadsAnswered) {
  struct Case {
    const char* what;
    int functionKey;
    const char* typed;  // after the key, to reach the question
  };
  const Case cases[] = {
      {"the F1 menu", 1, ""},
      {"the F2 frequency entry", 2, "A"},
      {"the F4 menu", 4, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RemoteSession r;
    r.s.function(kAtMainScreen, c.functionKey);
    r.s.type(kAtMainScreen + kSecond / 10, c.typed);
    const Micros open = kAtMainScreen + kSecond / 2;
    // The sets before "T 0" must pass the checks that settle makes first: a value out of range
    // would get -9, and one that is already so would get 0, whatever the program was doing. "T 0"
    // is here for that second case.
    for (const char* set :
         {"F 7074000", "I 7060000", "X CW 0", "J 100", "U RIT 1", "E 5", "V VFOB", "T 0"}) {
      r.clients.send(open, set);
    }
    // Reads do not go through settle. With no set carried out there is no report to wait for
    // either, so they are answered from the last known state.
    r.clients.send(open, "f");
    r.clients.send(open, "+v");
    r.s.type(kAtMainScreen + kSecond, "\x1b");  // Esc: the question goes away
    r.s.runUntil(kAtMainScreen + 3 * kSecond);
    EXPECT_EQ(r.clients.replies[1],
              "RPRT -14\nRPRT -14\nRPRT -14\nRPRT -14\nRPRT -14\nRPRT -14\nRPRT -14\n"
              "RPRT 0\n"  // receive is taken: the set receives already
              "14195000\nget_vfo:\nVFO: VFOA\nRPRT 0\n");
    EXPECT_EQ(r.clients.answeredAt["F 7074000"], open) << "refused at once";
    // The operation's own "ai0;" went out when the key opened it, before `open`, and the "ai1;"
    // due after Esc is filtered out, so an empty list is what to expect even with the menu closed
    // again.
    EXPECT_EQ(r.setsHeardFrom(open), Commands{}) << "nothing reached the radio";
    EXPECT_EQ(r.s.w.radio.state().vfo[0].frequency, 14'195'000);
  }
}

// F8 hands the terminal to the shell, and the wait for the shell's end
// serves the port: reads are answered with what the program last knew (also
// right after a set, whose report cannot come in now), sets get the busy
// code, and nothing reaches the radio, the screen or the keyboard meanwhile.
TEST(RemoteControlTest, WhileTheShellRunsReadsAreAnsweredAndSetsRefusedBusy) {
  RemoteSession r;
  const Micros set = kAtMainScreen + kSecond;
  r.clients.send(set, "V VFOB");
  r.s.function(set + 1, 8);
  std::string answered;
  std::size_t heardBefore = 0;
  std::size_t heardAfter = 0;
  int shows = 0;
  r.s.w.world.shell.whileRunning = [&](WhileChildRuns* meanwhile) {
    ASSERT_NE(meanwhile, nullptr);
    heardBefore = r.s.w.radio.log().size();
    const int showsBefore = r.s.w.world.console.shows;
    const Micros now = r.s.w.world.clock.now();
    for (const char* line :
         {"f", "+v", "F 7074000", "M LSB 0", "V VFOA", "T 0", "E 5", "\\get_vfo_list"}) {
      r.clients.send(now, line);
    }
    meanwhile->serve();
    answered = r.clients.replies[1];
    heardAfter = r.s.w.radio.log().size();
    shows = r.s.w.world.console.shows - showsBefore;
  };
  r.s.runUntil(set + 3 * kSecond);
  ASSERT_EQ(r.s.w.world.shell.interactiveRuns, 1);
  EXPECT_EQ(answered,
            "RPRT 0\n"  // the set before F8
            "14195000\nget_vfo:\nVFO: VFOA\nRPRT 0\n"
            "RPRT -14\nRPRT -14\n"
            "RPRT -14\n"  // the VFO the program last knew, but VFO B's report is due
            "RPRT 0\n"    // receive, as the set does
            "RPRT -14\nVFOA VFOB MEM \n");
  EXPECT_EQ(heardAfter, heardBefore) << "nothing reached the radio";
  EXPECT_EQ(shows, 0) << "nothing reached the terminal";
}

TEST(RemoteControlTest, ListeningBeyondThisComputerIsWarnedOfInOneLine) {
  EXPECT_EQ(listenWarning(*parseListenAddress("0.0.0.0:4532")),
            "quindle: warning: the rig-control port on 0.0.0.0:4532 has no access control: "
            "anyone who reaches it can tune the radio and key it; the safe way is --listen 4532 "
            "and an SSH tunnel to this computer (ssh -L 4532:127.0.0.1:4532)\n");
  struct Case {
    const char* listen;
    bool warned;
  };
  const Case cases[] = {
      {"4532", false},       {"127.0.0.1:4532", false},
      {"[::1]:4532", false}, {"192.168.1.20:4532", true},
      {"[::]:7000", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.listen);
    const ListenAddress address = *parseListenAddress(c.listen);
    const std::string warning = listenWarning(address);
    if (!c.warned) {
      EXPECT_EQ(warning, "");
      continue;
    }
    EXPECT_NE(warning.find(" on " + addressText(address) + " "), std::string::npos) << warning;
    EXPECT_EQ(warning.find('\n'), warning.size() - 1) << "one line";
  }
}

// Compares two sessions, one left alone and one that took a set, by how often the program waits
// while idle. A deadline left behind by the set would lie in the past and wake the program over
// and over.
TEST(RemoteControlTest, AfterASetTheProgramSleepsAgain) {
  RemoteSession quiet;
  RemoteSession set;
  const Micros at = kAtMainScreen + kSecond;
  set.clients.send(at, "F 14074000");
  // This read waits for the report of the set before it, so the deadline for held lines comes into
  // play as well.
  set.clients.send(at, "f");
  // The waits of eight idle seconds once the set and its report are done.
  long waitsBefore[2] = {};
  RemoteSession* sessions[2] = {&quiet, &set};
  for (int i = 0; i < 2; ++i) {
    testkit::FakeWaiter& waiter = sessions[i]->s.w.world.waiter;
    // Counting starts kHoldLimit after the set, when waiting for its report has ended at the
    // latest.
    sessions[i]->s.at(at + 2 * kSecond,
                      [&waiter, &waitsBefore, i] { waitsBefore[i] = waiter.waits(); });
    sessions[i]->s.runUntil(at + 10 * kSecond);
  }
  // The counts mean nothing unless the set was carried out and the read behind it answered, so the
  // test stops here otherwise.
  ASSERT_EQ(set.clients.replies[1], "RPRT 0\n14074000\n");
  const long idleQuiet = quiet.s.w.world.waiter.waits() - waitsBefore[0];
  const long idleAfterSet = set.s.w.world.waiter.waits() - waitsBefore[1];
  EXPECT_LE(idleAfterSet, idleQuiet + 2);
}

TEST(RemoteControlTest, ReadsAfterASetWaitForTheRadiosReportOfIt) {
  RemoteSession r;
  const Micros at = kAtMainScreen + kSecond;
  // Sent together, as a client's library sends them.
  r.clients.send(at, "V VFOB");
  r.clients.send(at, "f");
  r.clients.send(at, "v");
  r.clients.send(at, "V VFOA", 2);  // another client, judged by the state after the first set
  r.s.runUntil(at + 2 * kSecond);
  // Both reads stand before the second client's set in the list, so they are answered from VFO B
  // before that set switches back to VFO A.
  EXPECT_EQ(r.clients.replies[1], "RPRT 0\n7050000\nVFOB\n");
  EXPECT_EQ(r.clients.replies[2], "RPRT 0\n");
  // The second pair shows which state client 2's set was judged by. Before the first set VFO A was
  // in use, and "V VFOA" would have been answered with nothing sent.
  EXPECT_EQ(r.setsHeardFrom(at), (Commands{"ai0;", "fn1;", "ai0;", "fn0;"}));
  // kHoldLimit would let the read go only after two seconds, so an answer this early shows that
  // the report ended the wait.
  EXPECT_LT(r.clients.answeredAt["f"], at + kSecond / 2) << "the report comes within the pass";
}

TEST(RemoteControlTest, ASetDuringStartUpWaitsForTheMainScreen) {
  RemoteSession r;
  // The hold starts with the first offer, at half a second, and may last two seconds, so the main
  // screen has to be reached before 2.5 s for the set to go out.
  r.clients.send(kSecond / 2, "V VFOB");  // the start-up prompt is answered at 1 s
  r.s.runUntil(kAtMainScreen + kSecond);
  EXPECT_EQ(r.clients.replies[1], "RPRT 0\n");
  // Later than the key that answers the prompt, so the set did wait instead of being carried out
  // or refused during start-up.
  EXPECT_GT(r.clients.answeredAt["V VFOB"], kSecond);
  EXPECT_EQ(r.s.w.radio.state().function, 1);
}

TEST(RemoteControlTest, ASetThatCannotWaitForIdleLongEnoughIsRefusedBusy) {
  RemoteSession r;
  // With no answer from the radio the main loop's idle wait is not reached, so the set can only
  // run into its time limit.
  r.s.w.radio.setSilent(true);  // start-up waits for an answer, then shows the error box
  const Micros at = kSecond / 2;
  r.clients.send(at, "F 7074000");
  r.s.runUntil(6 * kSecond);
  EXPECT_EQ(r.clients.replies[1], "RPRT -14\n");
  // Exact on the fake clock: held at 0.5 s, refused at 2.5 s. This also checks nextDeadline, which
  // has to wake the program at that moment with nothing else due.
  EXPECT_EQ(r.clients.answeredAt["F 7074000"], at + kHoldLimit);
  for (const std::string& command : r.setsHeardFrom(at)) {
    EXPECT_EQ(command, "if;") << "only start-up's own question reaches the radio";
  }
}

// The adapter pulled at the idle main screen: until start-up has learnt the
// radio again, whatever asks about or of it gets the I/O error at once and
// nothing is sent; what describes the port itself is answered as always.
TEST(RemoteControlTest, WhileTheRadioIsAwayRequestsGetTheIoErrorUntilItIsLearntAgain) {
  RemoteSession r;
  const Micros pulled = kAtMainScreen + kSecond;
  // The open line drops and opening it again fails, so the link stays failed until the test lets
  // the port open.
  r.s.at(pulled, [&] {
    r.s.w.port.hangUp();
    r.s.w.port.failOpen = true;
  });
  const Micros away = pulled + kSecond / 2;
  // "T 1" would get -9 with transmit control '1', but the check for an absent radio comes first
  // and gives -6. "F x" cannot be parsed and keeps its own code, -1, as it does not need the
  // radio.
  for (const char* line : {"f", "+f", "F 7074000", "T 1", "\\chk_vfo", "F x"}) {
    r.clients.send(away, line);
  }
  // Retuned while away; the restart after Enter finds it so.
  r.s.at(away + kSecond, [&] {
    r.s.w.port.failOpen = false;
    // Changes the simulated radio directly, as its own knob would. The capital "FA" keeps it apart
    // from the program's "fA", which the end of the test looks for.
    r.s.w.radio.receive("FA00007074000;", r.s.w.clock.now());
  });
  r.s.type(away + 2 * kSecond, "\r");
  r.s.type(away + 4 * kSecond, " ");  // the new start's prompt
  // Sent as a second client, so the answer after the return stands apart from those given while
  // the radio was away.
  r.clients.send(away + 6 * kSecond, "f", 2);
  r.s.runUntil(away + 7 * kSecond);

  EXPECT_EQ(r.clients.replies[1],
            "RPRT -6\n"
            "get_freq:\nRPRT -6\n"
            "RPRT -6\n"
            "RPRT -6\n"
            "0\n"
            "RPRT -1\n");
  EXPECT_EQ(r.clients.answeredAt["F 7074000"], away) << "at once";
  EXPECT_EQ(r.clients.replies[2], "7074000\n") << "answered again once the radio is back";
  // The new start talks to the radio as well, so the list cannot be expected to be empty. Only
  // what the two sets would have sent, a VFO A frequency and "TX;", must be missing.
  for (const std::string& command : r.setsHeardFrom(pulled)) {
    EXPECT_NE(command.rfind("fA", 0), 0u) << command;
    EXPECT_NE(command, "TX;");
  }
}

TEST(RemoteControlTest, WhileTransmittingOnlyReceiveIsTaken) {
  RemoteSession r(sim::defaultStartState(), '2');
  const Micros at = kAtMainScreen + kSecond;
  r.clients.send(at, "T 1");
  // Valid and sent at the idle screen, so the busy code can only come from the rule that a
  // transmitting set takes nothing but "T".
  r.clients.send(at + kSecond / 2, "F 7074000");
  r.clients.send(at + kSecond / 2, "t");
  r.clients.send(at + kSecond, "T 0");
  // Longer than kHoldLimit after the first set, so lines that wait for its report are answered
  // before the run ends, whether the report comes or not.
  r.s.runUntil(at + 3 * kSecond);
  EXPECT_EQ(r.clients.replies[1], "RPRT 0\nRPRT -14\n1\nRPRT 0\n");
  // No "ai0;" goes before either command: carryOut hands a transmit set to toggleTransmit and
  // returns before it would turn automatic information off.
  EXPECT_EQ(r.setsHeardFrom(at), (Commands{"TX;", "RX;"}));
}

// The set reports the transmit VFO while it transmits with split; clients
// still read the VFO worked from and the transmit VFO as before keying.
TEST(RemoteControlTest, TransmittingWithSplitReadsStayAsTheSetWorks) {
  struct Case {
    int function;
    const char* replies;  // to "v", "f", "m", "s", "i" and "x"
  };
  const Case cases[] = {
      {0, "VFOA\n14195000\nUSB\n2200\n1\nVFOB\n7050000\nLSB\n2200\n"},
      {1, "VFOB\n7050000\nLSB\n2200\n1\nVFOA\n14195000\nUSB\n2200\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.function);
    RemoteSession r(working(c.function, true), '2');
    const Micros at = kAtMainScreen + kSecond;
    r.clients.send(at, "T 1");
    for (const char* read : {"v", "f", "m", "s", "i", "x"}) r.clients.send(at + kSecond, read);
    r.s.runUntil(at + 2 * kSecond);
    ASSERT_TRUE(r.s.w.radio.state().transmitting);
    EXPECT_EQ(r.clients.replies[1], std::string("RPRT 0\n") + c.replies);
  }
}

// The radio lost whatever was running when it went: from the moment the
// program knows, every request about the radio is answered at once with the
// I/O error code, and what describes the port as always; no line waits for
// more than a time-out; and a client's set that the failure cut short is
// answered with the error, never as carried out.
TEST(RemoteControlTest, WhileTheRadioIsAwayEveryRequestIsAnsweredAtOnceWhateverRanWhenItWent) {
  constexpr Micros kBegin = kAtMainScreen + kSecond;
  struct Case {
    const char* what;
    sim::RadioState start;
    bool reconnect;
    // What runs from kBegin, and client 1's set then ("" for none).
    std::function<void(RemoteSession&)> begin;
    const char* set;
    Micros lostAt;
    bool switchedOff;  // the radio silent, else the adapter pulled
  };
  const auto nothing = [](RemoteSession&) {};
  const Case cases[] = {
      {"a client's offset set, the adapter pulled", withOffset(0), true, nothing, "J 1270",
       kBegin + 400 * kMs, false},
      {"the same, nobody watching and no --reconnect", withOffset(0), false, nothing, "J 1270",
       kBegin + 400 * kMs, false},
      {"a client's frequency set, the radio switched off", working(0), true, nothing, "F 7074000",
       kBegin, true},
      {"the F2 entry", working(0), true,
       [](RemoteSession& r) {
         r.s.function(kBegin, 2);
         r.s.type(kBegin + 100 * kMs, "A");
         r.s.type(kBegin + kSecond, "14.2\r");
       },
       "", kBegin + 400 * kMs, false},
      {"a keyboard sweep", working(0), true,
       [](RemoteSession& r) { r.s.press(kBegin, keys::extended(keys::kScanUp)); }, "",
       kBegin + 400 * kMs, false},
      {"a scan", working(0), true,
       [](RemoteSession& r) {
         r.s.w.world.directory.write("scanmems.def", "U000501" + std::string(77, ' '));
         r.s.function(kBegin, 7);
         r.s.type(kBegin + 100 * kMs, "G");
       },
       "", kBegin + 600 * kMs, false},
      {"start-up", working(0), true, nothing, "", 300 * kMs, false},
      {"the idle main screen", working(0), true, nothing, "", kBegin, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RemoteSession r(c.start);
    r.s.program.core.reconnect = c.reconnect;
    c.begin(r);
    if (c.set[0] != '\0') r.clients.send(kBegin, c.set);
    r.s.at(c.lostAt, [&] {
      if (c.switchedOff) {
        r.s.w.radio.setSilent(true);
      } else {
        r.s.w.port.hangUp();
        r.s.w.port.failOpen = true;
      }
    });
    // When the program first knows.
    Micros known = kNoDeadline;
    for (Micros t = c.lostAt; t < c.lostAt + 5 * kSecond; t += 10 * kMs) {
      r.s.at(t, [&r, &known, t] {
        if (known == kNoDeadline && (r.s.program.link.failed() || r.s.program.core.radioAway)) {
          known = t;
        }
      });
    }
    const Micros end = c.lostAt + 8 * kSecond;
    for (Micros t = c.lostAt; t < end - kSecond; t += 250 * kMs) {
      for (const char* line : {"f", "\\chk_vfo", "M LSB 0", "\\dump_state"}) {
        r.clients.send(t, line, 2);
      }
    }
    r.s.runUntil(end);

    ASSERT_LT(known, c.lostAt + 4 * kSecond) << "the program learnt that the radio went";
    if (c.set[0] != '\0') {
      EXPECT_EQ(r.clients.replies[1], "RPRT -6\n") << "the set cut short";
    }
    EXPECT_EQ(r.clients.waiting(), 0u) << "every line was answered";
    const std::map<std::string, std::string> whileAway = {
        {"f", "RPRT -6\n"}, {"\\chk_vfo", "0\n"}, {"M LSB 0", "RPRT -6\n"}};
    for (const testkit::ScriptedClients::Answered& a : r.clients.answered) {
      if (a.client != 2) continue;
      SCOPED_TRACE(a.line + " sent at " + std::to_string(a.sentAt));
      EXPECT_LE(a.answeredAt - a.sentAt, 3 * kSecond + 100 * kMs);
      if (a.sentAt < known + 10 * kMs) continue;
      EXPECT_EQ(a.answeredAt, a.sentAt) << "at once";
      if (a.line == "\\dump_state") {
        EXPECT_EQ(a.reply.rfind("RPRT", 0), std::string::npos) << a.reply;
        EXPECT_GT(a.reply.size(), 100u) << a.reply;
      } else {
        EXPECT_EQ(a.reply, whileAway.at(a.line));
      }
    }
  }
}

// A client that keys the set holds it keyed only while it is connected (a
// digital-mode program killed mid-transmission): when the connection that
// keyed it closes, the set goes to receive at once, the panels showing it as
// PgDn does. Anyone else's switch in between ends that claim.
TEST(RemoteControlTest, ASetKeyedByAClientThatGoesAwayIsPutOnReceive) {
  constexpr Micros kKeyed = kAtMainScreen + kSecond;
  constexpr Micros kGone = kKeyed + kSecond;
  struct Case {
    const char* what;
    int leaves;  // the client that goes away at kGone
    std::function<void(RemoteSession&)> between;
    Commands sent;
    bool transmitting;  // at the end
  };
  const auto nothing = [](RemoteSession&) {};
  const Case cases[] = {
      {"the client that keyed it", 1, nothing, {"TX;", "RX;"}, false},
      {"another client", 2, nothing, {"TX;"}, true},
      {"the keyer, after the operator's PgDn twice",
       1,
       [](RemoteSession& r) {
         r.s.press(kKeyed + 300 * kMs, kPgDn);
         r.s.press(kKeyed + 600 * kMs, kPgDn);
       },
       {"TX;", "RX;", "TX;"},
       true},
      {"the keyer, after another client's T 0",
       1,
       [](RemoteSession& r) { r.clients.send(kKeyed + 300 * kMs, "T 0", 2); },
       {"TX;", "RX;"},
       false},
      {"the first keyer, another client keying since",
       1,
       [](RemoteSession& r) {
         r.clients.send(kKeyed + 300 * kMs, "T 0", 2);
         r.clients.send(kKeyed + 600 * kMs, "T 1", 2);
       },
       {"TX;", "RX;", "TX;"},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RemoteSession r(sim::defaultStartState(), '2');
    r.clients.send(kKeyed, "T 1");
    r.clients.send(kKeyed + 100 * kMs, "t", 2);
    c.between(r);
    r.clients.goAway(kGone, c.leaves);
    bool transmitPanel = false;
    bool receivePanel = false;
    r.s.at(kGone + 100 * kMs, [&] {
      transmitPanel = r.s.panelHighlighted(6);
      receivePanel = r.s.panelHighlighted(2);
    });
    r.s.runUntil(kGone + 500 * kMs);
    EXPECT_EQ(r.setsHeardFrom(kKeyed), c.sent);
    EXPECT_EQ(r.s.w.radio.state().transmitting, c.transmitting);
    EXPECT_EQ(transmitPanel, c.transmitting) << "TRANSMIT";
    EXPECT_EQ(receivePanel, !c.transmitting) << "RECEIVE";
  }
}

}  // namespace
}  // namespace quindle
