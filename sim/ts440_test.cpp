// The simulated TS-440S: what each command answers and changes, automatic
// information, output timing and the fault modes.
#include "sim/ts440.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace quindle::sim {
namespace {

// Drives the simulated radio with hand-made times in microseconds, so no test waits on a real
// clock. Text goes in through receive() with the moment it arrives, and takeOutput() hands back
// what has fallen due by a given moment. Command tests work from two tables and compare the whole
// radio state before and after. Those that need no exact timing use Bench, which turns pacing off,
// while the timing tests build a Ts440 directly and pick the moments themselves. The last tests
// feed memory images to loadMemoryImage(), some built record by record and one read from the
// sample files.
constexpr Micros kMs = 1000;

// VFO A 14.195 USB, VFO B 7.050 LSB, RIT on at +120 Hz, channel 05 current
// (14.275 USB), split channel 95 with a CW transmit half locked out.
RadioState knownState() {
  // The expected replies below spell these values out digit by digit, so a change here must be
  // carried into the tables and tests. An offset of 120, for example, is why "rd;" expects 110 and
  // "ru;" expects 130.
  RadioState s;
  s.function = 0;
  s.rit = true;
  s.offset = 120;
  s.channel = 5;
  s.vfo = {{{14'195'000, 2}, {7'050'000, 1}}};
  // Channels other than 5 and 95 must stay empty: "mr0007;" expects zeros, and "md2;" on channel
  // 07 expects a refusal.
  s.memory = {};
  s.memory[5].receive = {14'275'000, 2, '0'};
  s.memory[95].receive = {21'200'000, 2, '0'};
  s.memory[95].transmit = {21'250'000, 3, '1'};
  return s;
}

std::string upper(std::string text) {
  // The cast keeps toupper() defined, since a plain char may be negative.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// A radio without pacing on a clock of its own: each say() sends a command a
// millisecond later than the last and returns everything due a second after.
struct Bench {
  explicit Bench(RadioState start = knownState()) : radio(start) { radio.setPaced(false); }
  // The clock only moves forward, by 1.001 s a call, even for an empty command. The returned text
  // holds replies and automatic reports alike, so an empty string means that neither was sent.
  std::string say(const std::string& command) {
    now += kMs;
    radio.receive(command, now);
    now += 1000 * kMs;
    return radio.takeOutput(now);
  }
  Ts440 radio;
  Micros now = 0;
};

struct CommandCase {
  // May be empty or hold several commands, such as "fn1;sp1;".
  const char* prepare;  // sent first; the change is measured from after it
  std::string command;
  std::string reply;
  // A plain function pointer, so the lambdas in the table must not capture anything.
  void (*change)(RadioState&);
};

void none(RadioState&) {}

// Fills a write command after its channel number: 11 frequency digits, mode, lock-out and four
// positions that carry nothing. It must stay above the tables and tests that use it, because
// kCommands joins it into strings during static initialisation, which runs from top to bottom.
const std::string k17Zeros(17, '0');

// The short "IF" replies read by position. In "+012010 0501101" the offset +0120 is followed by
// RIT 1 and XIT 0, a blank, channel 05, then mode 1 as the second digit after the channel,
// function 1 as the third and split 1 as the last.
const CommandCase kCommands[] = {
    // Queries.
    {"", "if;",
     "IF"
     "00014195000"
     "     "
     "+0120"
     "1"
     "0"
     " "
     "05"
     "0"
     "2"
     "0"
     "0"
     "0"
     "    "
     ";",
     none},
    {"fn2;", "if;", "IF00014275000     +012010 0502200    ;", none},
    {"fn1;sp1;", "if;", "IF00007050000     +012010 0501101    ;", none},
    {"", "fa;", "FA00014195000;", none},
    {"", "fb;", "FB00007050000;", none},
    {"", "mr0005;",
     "MR0 0500014275000"
     "20"
     "    ;",
     none},
    {"", "mr0095;",
     "MR0 9500021200000"
     "20"
     "    ;",
     none},
    {"", "mr1095;",
     "MR1 9500021250000"
     "31"
     "    ;",
     none},
    // A single channel has one content, whichever side is read.
    {"", "mr1005;",
     "MR1 0500014275000"
     "20"
     "    ;",
     none},
    {"", "mr0007;",
     "MR0 0700000000000"
     "00"
     "    ;",
     none},
    {"", "id;", "ID004;", none},
    // Set commands: no reply, one change each.
    {"", "fn1;", "", [](RadioState& s) { s.function = 1; }},
    {"", "fn2;", "", [](RadioState& s) { s.function = 2; }},
    {"fn2;", "fn0;", "", [](RadioState& s) { s.function = 0; }},
    {"", "sp1;", "", [](RadioState& s) { s.split = true; }},
    {"sp1;", "sp0;", "", [](RadioState& s) { s.split = false; }},
    {"", "rt0;", "", [](RadioState& s) { s.rit = false; }},
    {"", "xt1;", "", [](RadioState& s) { s.xit = true; }},
    {"xt1;", "xt0;", "", [](RadioState& s) { s.xit = false; }},
    {"", "rc;", "", [](RadioState& s) { s.offset = 0; }},
    {"", "rd;", "", [](RadioState& s) { s.offset = 110; }},
    {"", "ru;", "", [](RadioState& s) { s.offset = 130; }},
    {"", "fa00021074000;", "", [](RadioState& s) { s.vfo[0].frequency = 21'074'000; }},
    {"", "fb00000030000;", "", [](RadioState& s) { s.vfo[1].frequency = 30'000; }},
    {"", "fa00029999999;", "", [](RadioState& s) { s.vfo[0].frequency = 29'999'999; }},
    {"", "md3;", "", [](RadioState& s) { s.vfo[0].mode = 3; }},
    {"fn1;", "md6;", "", [](RadioState& s) { s.vfo[1].mode = 6; }},
    {"fn2;", "md5;", "", [](RadioState& s) { s.memory[5].receive.mode = 5; }},
    {"", "mc012;", "", [](RadioState& s) { s.channel = 12; }},
    {"", "mc095;", "", [](RadioState& s) { s.channel = 95; }},
    {"", "tx;", "", [](RadioState& s) { s.transmitting = true; }},
    {"tx;", "rx;", "", [](RadioState& s) { s.transmitting = false; }},
    {"ai1;", "ai0;", "", [](RadioState& s) { s.autoInformation = false; }},
    {"",
     "mw0012000140740002"
     "00000;",
     "",
     [](RadioState& s) {
       // The command splits into side 0, a filler, channel 12, frequency 00014074000, mode 2,
       // lock-out 0 and four unread digits. The lock-out is stored as a character, not a number.
       s.memory[12].receive = {14'074'000, 2, '0'};
     }},
    {"",
     "mw1095000212600003"
     "10000;",
     "",
     [](RadioState& s) {
       // Side 1 selects the transmit half. The receive half of channel 95 must come through
       // untouched, which the comparison of whole states checks.
       s.memory[95].transmit = {21'260'000, 3, '1'};
     }},
    // Clearing empties the half, lock-out included.
    {"", "mw0005" + k17Zeros + ";", "", [](RadioState& s) { s.memory[5].receive = {}; }},
    {"", "mw1095" + k17Zeros + ";", "", [](RadioState& s) { s.memory[95].transmit = {}; }},
    // Memory replies written back: "w" after a frequency change, "W" after a
    // lock-out change; the blanks the reply carries are accepted.
    {"",
     "Mw0 0500014280000"
     "20"
     "    ;",
     "", [](RadioState& s) { s.memory[5].receive.frequency = 14'280'000; }},
    {"",
     "MW1 9500021250000"
     "30"
     "    ;",
     "", [](RadioState& s) { s.memory[95].transmit.lockout = '0'; }},
};

// Each row runs twice, in lower and upper case, on a fresh Bench, so no row depends on another.
// Applying the row's change to a copy of the state and comparing everything also catches side
// effects the row does not name.
TEST(Ts440Commands, EachCommandAnswersAndChangesAsTheSetDoesInEitherCase) {
  for (const CommandCase& c : kCommands) {
    for (bool upperCase : {false, true}) {
      const std::string command = upperCase ? upper(c.command) : c.command;
      SCOPED_TRACE(c.prepare + std::string(" then ") + command);
      Bench bench;
      bench.say(upperCase ? upper(c.prepare) : c.prepare);
      // Copied after the preparation and before the command, so that only the command's own effect
      // is measured.
      RadioState expected = bench.radio.state();
      c.change(expected);
      EXPECT_EQ(bench.say(command), c.reply);
      EXPECT_TRUE(bench.radio.state() == expected);
      // Stops here on an empty log, because back() on one is undefined.
      ASSERT_FALSE(bench.radio.log().empty());
      EXPECT_TRUE(bench.radio.log().back().understood);
    }
  }
}

struct RefusedCase {
  const char* prepare;
  std::string command;
};

// Several rows sit just past a limit that kCommands shows being accepted: 29,999 Hz against
// 30,000, and 30,000,000 Hz against 29,999,999.
const RefusedCase kRefused[] = {
    {"", "md0;"},
    {"", "md7;"},
    {"mc007;fn2;", "md2;"},  // an empty channel has no mode to change
    {"", "fa00000029999;"},  // below 30 kHz
    {"", "fb00030000000;"},  // 30 MHz and above
    {"", "fa1419500;"},      // too few digits
    {"", "fa0001419500x;"},
    {"", "fn3;"},
    {"", "sp2;"},
    {"", "rt;"},
    {"", "mc100;"},
    {"", "mc05;"},
    {"", "mr2005;"},
    {"", "mr00x5;"},
    {"",
     "mw1005000140740002"
     "00000;"},  // channel 05 has no transmit half
    {"",
     "mw0005000140740007"
     "00000;"},  // mode 7
    {"",
     "mw000500014074000"
     "2x0000;"},  // lock-out not a digit
    {"",
     "mw0005000000000012"
     "00000;"},                       // 1 Hz
    {"", "mw000500014074000200000"},  // no ";" yet: nothing happens
    {"", "mw00050001407400020000;"},  // one short
    {"", "if0;"},
    {"", "xx;"},
    {"", ";"},
    {"", std::string(60, 'f') + "a;"},  // too long to be a command
};

// Silent as the set is usually described; strict, "?;" for each one, as the
// set answers what it cannot take.
TEST(Ts440Commands, RefusedAndUnknownCommandsChangeNothingAndGetQuestionMarksWhenStrict) {
  for (const RefusedCase& c : kRefused) {
    for (bool upperCase : {false, true}) {
      for (bool strict : {false, true}) {
        const std::string command = upperCase ? upper(c.command) : c.command;
        SCOPED_TRACE(c.prepare + std::string(" then ") + command + (strict ? " strict" : ""));
        Bench bench;
        bench.say(c.prepare);
        bench.say("ai1;");
        bench.radio.setStrict(strict);
        const RadioState before = bench.radio.state();
        const std::size_t heard = bench.radio.log().size();
        const bool complete = command.find(';') != std::string::npos;
        EXPECT_EQ(bench.say(command), strict && complete ? "?;" : "");
        EXPECT_TRUE(bench.radio.state() == before);
        EXPECT_EQ(bench.radio.log().size(), heard + (complete ? 1 : 0));
        if (bench.radio.log().size() > heard) {
          EXPECT_FALSE(bench.radio.log().back().understood);
        }
      }
    }
  }
}

struct StrictLineCase {
  std::string bytes;
  std::string reply;               // what the set sends for them, strict
  std::vector<std::string> heard;  // the log's texts, in order
  int function;                    // the function afterwards
};

const StrictLineCase kStrictLines[] = {
    {"\r", "?;", {"\r"}, 0},
    {"\n", "?;", {"\n"}, 0},
    // The program's single CR after a command: obeyed, then one "?;".
    {"fn1;\r", "?;", {"fn1;", "\r"}, 1},
    {"fn1;\r\n", "?;?;", {"fn1;", "\r", "\n"}, 1},
    {"fa;\r", "FA00014195000;?;", {"fa;", "\r"}, 0},
    // A line end in the middle throws the command away; its rest is unknown.
    {"fn\r1;", "?;?;", {"\r", "1;"}, 0},
    // Blanks between commands are dropped as without strict.
    {"  fn1;  fb; ", "FB00007050000;", {"fn1;", "fb;"}, 1},
};

TEST(Ts440Strict, EachLineEndIsABadCharacterAnsweredWithAQuestionMarkAndLogged) {
  for (const StrictLineCase& c : kStrictLines) {
    SCOPED_TRACE(c.bytes);
    Bench bench;
    bench.radio.setStrict(true);
    EXPECT_EQ(bench.say(c.bytes), c.reply);
    std::vector<std::string> heard;
    for (const HeardCommand& h : bench.radio.log()) {
      heard.push_back(h.text);
      const bool lineEnd = h.text == "\r" || h.text == "\n";
      if (lineEnd || h.text == "1;") {
        EXPECT_FALSE(h.understood) << h.text;
      }
    }
    EXPECT_EQ(heard, c.heard);
    EXPECT_EQ(bench.radio.state().function, c.function);

    // Switched off again, line ends are dropped unseen.
    bench.radio.setStrict(false);
    const std::size_t logged = bench.radio.log().size();
    EXPECT_EQ(bench.say("\r\nfb;\r"), "FB00007050000;");
    EXPECT_EQ(bench.radio.log().size(), logged + 1);
  }
}

TEST(Ts440Busy, EveryNthCommandHeardIsAnsweredWithAQuestionMarkAndNotObeyed) {
  struct Step {
    const char* command;
    std::string reply;
    bool busy;
  };
  Bench bench;
  bench.radio.setBusy(3);
  const std::string report = bench.radio.informationReply();
  const Step steps[] = {
      {"if;", report, false}, {"fb;", "FB00007050000;", false},
      {"fn1;", "?;", true},                        // not obeyed
      {"if;", report, false}, {"xx;", "", false},  // unknown commands count too
      {"if;", "?;", true},  // a refused query gets "?;" in place of its reply
      {"mc012;", "", false},  {"rt0;", "", false},
      {"id;", "?;", true},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.command);
    const RadioState before = bench.radio.state();
    EXPECT_EQ(bench.say(step.command), step.reply);
    EXPECT_EQ(bench.radio.log().back().busy, step.busy);
    if (step.busy) {
      EXPECT_FALSE(bench.radio.log().back().understood);
      EXPECT_TRUE(bench.radio.state() == before);
    }
  }
  EXPECT_EQ(bench.radio.state().function, 0);
  EXPECT_EQ(bench.radio.state().channel, 12);

  // Switched on again, it counts anew. A refused change brings no report, and
  // strict or not a refused command gets one "?;". Switched off, everything
  // is obeyed.
  bench.say("ai1;");
  bench.radio.setStrict(true);
  bench.radio.setBusy(2);
  EXPECT_EQ(bench.say("fa;"), "FA00014195000;");
  EXPECT_EQ(bench.say("fn1;"), "?;");
  EXPECT_EQ(bench.say("zz;"), "?;");
  EXPECT_FALSE(bench.radio.log().back().busy);
  EXPECT_EQ(bench.say("zz;"), "?;");
  EXPECT_TRUE(bench.radio.log().back().busy);
  bench.radio.setBusy(0);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(bench.say("fb;"), "FB00007050000;");
}

TEST(Ts440Drop, EveryNthCharacterSentIsLostAcrossRepliesFromWhenItIsSwitchedOn) {
  struct DropCase {
    int every;
    std::string replies;  // to "fa;" and then "fb;"
  };
  const DropCase cases[] = {
      {0, "FA00014195000;FB00007050000;"},
      {5, "FA001419000;B000705000;"},
      {14, "FA00014195000FB00007050000"},
      {1, ""},
  };
  for (const DropCase& c : cases) {
    SCOPED_TRACE(c.every);
    Bench bench;
    bench.say("fa;");  // sent before the drop is on: not counted
    bench.radio.setDrop(c.every);
    std::string replies = bench.say("fa;");
    replies += bench.say("fb;");
    EXPECT_EQ(replies, c.replies);
  }
}

TEST(Ts440Drop, ALostCharacterStillTakesItsLineTime) {
  Ts440 radio(knownState());
  radio.setDrop(38);
  radio.receive("if;fa;", 0);
  const std::string report = radio.takeOutput(Ts440::pacedTime(38));
  EXPECT_EQ(report, radio.informationReply().substr(0, 37));  // its ";" never came
  // The frequency reply starts only after the lost ";" would have left.
  EXPECT_EQ(radio.nextEventTime(), Ts440::pacedTime(38) + Ts440::pacedTime(1));
}

struct SplitReportCase {
  const char* commands;
  std::string frequency;  // of the information reply
  char mode;
  char function;
};

// VFO A 14.195 USB, VFO B 7.050 LSB, channel 05 14.275 USB.
const SplitReportCase kSplitReports[] = {
    {"sp1;tx;", "00007050000", '1', '1'},      // on A, transmitting on B
    {"fn1;sp1;tx;", "00014195000", '2', '0'},  // on B, transmitting on A
    {"sp1;tx;rx;", "00014195000", '2', '0'},   // receiving again
    {"sp1;", "00014195000", '2', '0'},         // split, receiving
    {"tx;", "00014195000", '2', '0'},          // no split
    {"fn2;sp1;tx;", "00014275000", '2', '2'},  // memory: as always
};

TEST(Ts440SplitTransmit, TheReportNamesTheTransmitVfoWhileTransmittingWithSplit) {
  for (const SplitReportCase& c : kSplitReports) {
    SCOPED_TRACE(c.commands);
    Bench bench;
    bench.say(c.commands);
    const std::string report = bench.say("if;");
    ASSERT_EQ(report.size(), kInformationReplyLength);
    EXPECT_EQ(report.substr(2, 11), c.frequency);
    EXPECT_EQ(report[29], c.mode);
    EXPECT_EQ(report[30], c.function);
    // The VFOs read as always, and the set still works from its VFO.
    EXPECT_EQ(bench.say("fa;fb;"), "FA00014195000;FB00007050000;");
  }
  // With automatic information on, keying reports the transmit VFO at once.
  Bench bench;
  bench.say("sp1;ai1;");
  EXPECT_EQ(bench.say("tx;").substr(2, 11), "00007050000");
  EXPECT_EQ(bench.say("rx;").substr(2, 11), "00014195000");
  EXPECT_EQ(bench.radio.state().function, 0);
}

TEST(Ts440Commands, LineEndsAndBlanksBetweenCommandsAndSplitArrivalsAreHeard) {
  Bench bench;
  // Two commands arrive in three pieces: "fn1;" whole, then "if;" cut after the "i" and again
  // before its ";".
  bench.radio.receive("  fn1;\r\n  i", 1 * kMs);
  bench.radio.receive("f", 2 * kMs);
  bench.radio.receive(";\r", 3 * kMs);
  const std::string reply = bench.radio.takeOutput(10 * kMs);
  ASSERT_EQ(reply.size(), kInformationReplyLength);
  EXPECT_EQ(reply.substr(2, 11), "00007050000");  // VFO B
  ASSERT_EQ(bench.radio.log().size(), 2u);
  // The logged text starts at the command itself, without the blanks and line ends before it.
  EXPECT_EQ(bench.radio.log()[0].text, "fn1;");
  EXPECT_EQ(bench.radio.log()[1].text, "if;");
  EXPECT_EQ(bench.radio.log()[1].at, 3 * kMs);  // when its ";" came

  // After a run of garbage with no ";" the next command is heard again.
  EXPECT_EQ(bench.say(std::string(200, 'x') + ";fa;"), "FA00014195000;");
}

TEST(Ts440Commands, OffsetStepsStopAtPlusAndMinus9990AndReadAsSignAndFourDigits) {
  Bench bench;
  // Index 18 is where the sign stands in the information reply; four digits follow it.
  auto offsetText = [&] { return bench.say("if;").substr(18, 5); };
  bench.say("rc;");
  for (int i = 0; i < 5; ++i) bench.say("rd;");
  EXPECT_EQ(offsetText(), "-0050");
  // From -50, 1004 steps of 10 Hz reach +9990; the other 96 push against the stop and must neither
  // pass it nor wrap round.
  for (int i = 0; i < 1100; ++i) bench.say("ru;");
  EXPECT_EQ(offsetText(), "+9990");
  // The way from +9990 down to -9990 takes 1998 steps, which leaves 102 to test the lower stop.
  for (int i = 0; i < 2100; ++i) bench.say("RD;");
  EXPECT_EQ(offsetText(), "-9990");
  bench.say("rc;");
  EXPECT_EQ(offsetText(), "+0000");
}

// A memory reply taken from the set and sent back with "w" or "W" as its
// second character writes the channel back, whether the set answers the
// positions nobody reads with blanks or with zeros.
TEST(Ts440Memory, RepliesWrittenBackWithSmallOrCapitalWStoreTheChannel) {
  for (bool zeros : {false, true}) {
    SCOPED_TRACE(zeros ? "zeros" : "blanks");
    Bench bench;
    bench.radio.setZeros(zeros);

    std::string reply = bench.say("mr0005;");
    ASSERT_EQ(reply.size(), kMemoryReplyLength);
    reply[1] = 'w';
    // In a memory reply the frequency fills indexes 6 to 16, the mode is at 17 and the lock-out at
    // 18. The same places hold in a write command, which is why a reply can be sent back with one
    // letter changed.
    reply.replace(6, 11, "00007040000");
    reply[17] = '3';
    EXPECT_EQ(bench.say(reply), "");
    EXPECT_EQ(bench.radio.state().memory[5].receive, (MemoryHalf{7'040'000, 3, '0'}));

    reply = bench.say("mr1095;");
    reply[1] = 'W';
    reply[18] = '0';
    bench.say(reply);
    EXPECT_EQ(bench.radio.state().memory[95].transmit, (MemoryHalf{21'250'000, 3, '0'}));
    // Writing side 1 must leave the receive half as it was.
    EXPECT_EQ(bench.radio.state().memory[95].receive, (MemoryHalf{21'200'000, 2, '0'}));
  }
}

TEST(Ts440Memory, ClearingEveryChannelLeavesThemAllReadingEmpty) {
  Bench bench(defaultStartState());
  for (int side : {0, 1}) {
    // Side 1 runs over channels 90 to 99 only, because the lower channels have no transmit half
    // and refuse such a write.
    for (int channel = side == 0 ? 0 : 90; channel < 100; ++channel) {
      // Builds two digits with a leading zero, so channel 7 gives "07".
      const std::string cc = std::string(1, static_cast<char>('0' + channel / 10)) +
                             static_cast<char>('0' + channel % 10);
      bench.say("mw" + std::to_string(side) + "0" + cc + k17Zeros + ";");
    }
  }
  // Checked in a loop of its own after all the clearing, so a later write that spoiled an earlier
  // channel would show.
  for (int channel = 0; channel < 100; ++channel) {
    EXPECT_EQ(bench.radio.state().memory[static_cast<std::size_t>(channel)], MemoryChannel{});
  }
  EXPECT_EQ(bench.say("mr1090;"),
            "MR1 9000000000000"
            "00"
            "    ;");
  // Working from an emptied channel reports frequency zeros and mode "0".
  bench.say("mc090;fn2;");
  EXPECT_EQ(bench.say("if;").substr(2, 11), std::string(11, '0'));
  EXPECT_EQ(bench.say("if;")[29], '0');
}

TEST(Ts440Memory, UnreadPositionsAreBlanksOrZerosAndNothingElseDiffers) {
  Bench blanks;
  Bench zeros;
  zeros.radio.setZeros(true);
  for (const char* query : {"if;", "mr0005;", "mr1095;"}) {
    SCOPED_TRACE(query);
    const std::string a = blanks.say(query);
    const std::string b = zeros.say(query);
    ASSERT_EQ(a.size(), b.size());
    // Positions count from 1. The first letter tells an information reply from a memory reply.
    const std::string unread = a[0] == 'I' ? "14 15 16 17 18 26 34 35 36 37" : "4 20 21 22 23";
    for (std::size_t i = 0; i < a.size(); ++i) {
      const std::string position = " " + std::to_string(i + 1) + " ";
      // The blanks on both sides make whole numbers match: without them position 4 would be found
      // inside "14".
      if ((" " + unread + " ").find(position) != std::string::npos) {
        EXPECT_EQ(a[i], ' ') << "position " << i + 1;
        EXPECT_EQ(b[i], '0') << "position " << i + 1;
      } else {
        EXPECT_EQ(a[i], b[i]) << "position " << i + 1;
      }
    }
  }
}

TEST(Ts440AutoInformation, ReportsAtOnceOnAi1AndAfterEachChangeOnly) {
  Bench bench;
  const std::string first = bench.say("ai1;");
  // Nothing has changed since the report was sent, so the reply built now must equal it.
  EXPECT_EQ(first, bench.radio.informationReply());
  EXPECT_EQ(bench.say("AI1;"), first);  // asked again, reported again

  std::string report = bench.say("fn1;");
  ASSERT_EQ(report.size(), kInformationReplyLength);
  // Index 30 is the function digit, here 1 for VFO B.
  EXPECT_EQ(report[30], '1');
  EXPECT_EQ(report.substr(2, 11), "00007050000");

  EXPECT_EQ(bench.say("FN1;"), "");               // no change, no report
  EXPECT_EQ(bench.say("md9;"), "");               // refused
  EXPECT_EQ(bench.say("fb;"), "FB00007050000;");  // a query gets its reply only
  EXPECT_EQ(bench.say("mc012;").size(), kInformationReplyLength);
  // A change the information reply does not show is reported too.
  EXPECT_EQ(bench.say("fa00003573000;").size(), kInformationReplyLength);
  report = bench.say("ru;");
  EXPECT_EQ(report.substr(18, 5), "+0130");

  EXPECT_EQ(bench.say("ai0;"), "");
  // This is a real change, from function 1 back to 0, so the silence shows that reports are off.
  EXPECT_EQ(bench.say("fn0;"), "");
}

TEST(Ts440Timing, PacedRepliesTakeTenBitsACharacterAt4800BaudBackToBack) {
  // Pacing is left as constructed, which is on.
  Ts440 radio(knownState());
  radio.receive("if;fa;", 0);
  EXPECT_EQ(radio.nextEventTime(), Ts440::pacedTime(1));
  // Ten bits at 4800 baud make 480 characters a second, about 2.083 ms each. At 79 ms 37 are
  // complete; the 38th ends at 79.17 ms. Each takeOutput() returns only what the calls before it
  // have not.
  EXPECT_EQ(radio.takeOutput(79 * kMs).size(), 37u);
  EXPECT_EQ(radio.takeOutput(80 * kMs).size(), 1u);  // 38 characters: 79.2 ms
  // The frequency reply follows on the line without a gap.
  EXPECT_EQ(radio.takeOutput(Ts440::pacedTime(52) - 1).size(), 13u);
  // The 38 characters of the first reply and the 14 of the second make 52, so the final ";" is due
  // at pacedTime(52) and not a microsecond sooner.
  EXPECT_EQ(radio.takeOutput(Ts440::pacedTime(52)), ";");
  EXPECT_EQ(radio.nextEventTime(), kNoDeadline);

  // A reply delay moves the start; a line that is idle starts at once.
  radio.setReplyDelay(5 * kMs);
  // The last reply ended at about 108 ms, so the line is idle at 200 ms. The start is therefore
  // the command's time plus the 5 ms delay, and the first character is due one character time
  // later.
  radio.receive("id;", 200 * kMs);
  EXPECT_EQ(radio.nextEventTime(), 205 * kMs + Ts440::pacedTime(1));
}

TEST(Ts440Timing, UnpacedRepliesAreDueTheMomentTheCommandEnds) {
  Ts440 radio(knownState());
  radio.setPaced(false);
  radio.receive("if;", 7 * kMs);
  EXPECT_EQ(radio.nextEventTime(), 7 * kMs);
  EXPECT_EQ(radio.takeOutput(7 * kMs).size(), kInformationReplyLength);
}

TEST(Ts440Faults, SilentObeysButNeverAnswers) {
  Bench bench;
  bench.radio.setSilent(true);
  EXPECT_EQ(bench.say("if;"), "");
  EXPECT_EQ(bench.say("ai1;"), "");
  EXPECT_EQ(bench.say("fn1;"), "");
  // The command took effect although nothing was sent.
  EXPECT_EQ(bench.radio.state().function, 1);
  // Suppressed replies leave no deadline behind, so a caller that sleeps until the next event is
  // not woken for them.
  EXPECT_EQ(bench.radio.nextEventTime(), kNoDeadline);
  bench.radio.setSilent(false);
  EXPECT_EQ(bench.say("if;")[30], '1');
}

TEST(Ts440Faults, TrickleSendsEachCharacterTheGivenTimeAfterTheLast) {
  Ts440 radio(knownState());
  radio.setTrickle(50 * kMs);
  radio.receive("if;", 1000 * kMs);
  // The first character also waits a full interval after the command ends. Character n is due at
  // 1000 + 50n ms, so the 38th and last comes at 2900 ms.
  EXPECT_EQ(radio.takeOutput(1000 * kMs + 50 * kMs - 1), "");
  EXPECT_EQ(radio.takeOutput(1000 * kMs + 37 * 50 * kMs).size(), 37u);
  EXPECT_EQ(radio.nextEventTime(), 1000 * kMs + 38 * 50 * kMs);
  EXPECT_EQ(radio.takeOutput(1000 * kMs + 38 * 50 * kMs), ";");
}

TEST(Ts440Faults, GarbleKeepsTheLengthAndChangesEveryCharacter) {
  Bench bench;
  bench.radio.setGarble(true);
  for (const char* query : {"if;", "fa;", "mr1095;", "id;"}) {
    SCOPED_TRACE(query);
    // A fresh ungarbled radio gives the true reply. The queries change nothing, so both radios
    // stay in the same state.
    Bench honest;
    const std::string truth = honest.say(query);
    const std::string garbled = bench.say(query);
    ASSERT_EQ(garbled.size(), truth.size());
    // Includes the closing ";", so a garbled reply has no terminator where one is expected.
    for (std::size_t i = 0; i < truth.size(); ++i) EXPECT_NE(garbled[i], truth[i]) << i;
  }
  bench.radio.setGarble(false);
  EXPECT_EQ(bench.say("fa;"), "FA00014195000;");
}

TEST(Ts440Faults, UnsolicitedInformationRepliesComeEveryPeriodWithTheStateOfTheirTime) {
  Ts440 radio(knownState());
  radio.setPaced(false);
  radio.setUnsolicited(2000 * kMs);
  // The first period is counted from time 0.
  EXPECT_EQ(radio.nextEventTime(), 2000 * kMs);
  EXPECT_EQ(radio.takeOutput(1999 * kMs), "");
  const std::string first = radio.takeOutput(2000 * kMs);
  EXPECT_EQ(first, radio.informationReply());
  radio.receive("fn1;", 3000 * kMs);  // automatic information is off: no report
  EXPECT_EQ(radio.takeOutput(3999 * kMs), "");
  const std::string second = radio.takeOutput(4000 * kMs);
  ASSERT_EQ(second.size(), kInformationReplyLength);
  // The reply due at 4 s shows the function set at 3 s, so its text is made when it falls due and
  // not when the period begins.
  EXPECT_EQ(second[30], '1');
  // A long jump makes up only a few periods.
  const std::string backlog = radio.takeOutput(4000 * kMs + 3600 * 1000 * kMs);
  EXPECT_GT(backlog.size(), 0u);
  // An hour holds 1800 periods of 2 s, but at most 20 replies may come out after such a jump.
  EXPECT_LE(backlog.size(), 20 * kInformationReplyLength);
  EXPECT_EQ(backlog.size() % kInformationReplyLength, 0u);
  radio.setUnsolicited(0);
  EXPECT_EQ(radio.nextEventTime(), kNoDeadline);
}

TEST(Ts440Log, KeepsEveryCommandAsHeardWithItsTimeAndWhetherItWasUnderstood) {
  Ts440 radio;
  radio.receive("IF;", 10 * kMs);
  radio.receive("zz;Fn1;", 20 * kMs);
  radio.receive("ai", 30 * kMs);
  radio.receive("1;", 40 * kMs);
  radio.setBusy(1);
  radio.receive("fa;", 50 * kMs);
  ASSERT_EQ(radio.log().size(), 5u);
  const HeardCommand expected[] = {{10 * kMs, "IF;", true},
                                   {20 * kMs, "zz;", false},
                                   {20 * kMs, "Fn1;", true},
                                   {40 * kMs, "ai1;", true},
                                   {50 * kMs, "fa;", false, true}};
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(radio.log()[i].at, expected[i].at) << i;
    EXPECT_EQ(radio.log()[i].text, expected[i].text) << i;
    EXPECT_EQ(radio.log()[i].understood, expected[i].understood) << i;
    EXPECT_EQ(radio.log()[i].busy, expected[i].busy) << i;
  }
}

// --- Memory file images ---

std::string emptyImage() {
  std::string image;
  // The image is 110 records of 17 bytes, 1870 in all: one each for channels 00 to 89, then a
  // receive and a transmit record for each of 90 to 99.
  for (int index = 0; index < 110; ++index) {
    // Index 101, for example, gives 90 + 11 / 2 = 95 and, being odd, kind "t": the transmit half
    // of channel 95.
    const int channel = index < 90 ? index : 90 + (index - 90) / 2;
    const char kind = index < 90 ? 'f' : (index % 2 == 0 ? 'r' : 't');
    image += std::string(1, static_cast<char>('0' + channel / 10)) +
             static_cast<char>('0' + channel % 10) + kind + "  0.000.00    ";
  }
  return image;
}

void putRecord(std::string& image, int index, const std::string& record) {
  // A record of another length would shift those after it. The assertion leaves only this helper,
  // not the test that called it.
  ASSERT_EQ(record.size(), 17u);
  image.replace(static_cast<std::size_t>(index) * 17, 17, record);
}

TEST(Ts440MemoryImage, RecordsLoadIntoTheirChannelsAndHalves) {
  std::string image = emptyImage();
  // The point straight after the "f" marks the channel as locked out, hence '1' below. The last
  // group of the frequency counts tens of hertz: 14.275.00 is 14,275,000 Hz.
  putRecord(image, 5, "05f.14.275.00 USB");
  putRecord(image, 7, "07f  7.040.00xcw ");  // the spare byte is not read
  putRecord(image, 8, "08f  0.010.00 AM ");  // 10 kHz: the set cannot hold it
  putRecord(image, 100, "95r 21.200.00 FSK");
  putRecord(image, 101, "95t 21.250.00 CW ");
  putRecord(image, 109, "99t 28.525.50 FM ");
  RadioState state = knownState();
  std::string error;
  ASSERT_TRUE(loadMemoryImage(image, state, error)) << error;
  EXPECT_EQ(state.memory[5].receive, (MemoryHalf{14'275'000, 2, '1'}));
  EXPECT_EQ(state.memory[7].receive, (MemoryHalf{7'040'000, 3, '0'}));
  EXPECT_EQ(state.memory[8].receive, MemoryHalf{});
  EXPECT_EQ(state.memory[95].receive, (MemoryHalf{21'200'000, 6, '0'}));
  EXPECT_EQ(state.memory[95].transmit, (MemoryHalf{21'250'000, 3, '0'}));
  EXPECT_EQ(state.memory[99].transmit, (MemoryHalf{28'525'500, 4, '0'}));
  EXPECT_EQ(state.memory[99].receive, MemoryHalf{});
  EXPECT_EQ(state.vfo[0].frequency, 14'195'000);  // only the memories change
}

TEST(Ts440MemoryImage, AWrongLengthOrAnUnreadableRecordIsRefusedAndChangesNothing) {
  std::string unreadable = emptyImage();
  putRecord(unreadable, 42, "42f 14.2x5.00 USB");
  std::string badMode = emptyImage();
  putRecord(badMode, 3, "03f 14.275.00 SSB");
  // One byte too long, one record too short, a letter among the frequency digits and an unknown
  // mode.
  for (const std::string& image :
       {emptyImage() + "\n", emptyImage().substr(17), unreadable, badMode}) {
    RadioState state = knownState();
    std::string error;
    EXPECT_FALSE(loadMemoryImage(image, state, error));
    EXPECT_FALSE(error.empty());
    // Record 42 fails only after the empty record 5 has been read, so a loader that stored records
    // as it went would already have wiped channel 05.
    EXPECT_TRUE(state == knownState());
  }
}

std::string sample(const std::string& name) {
  // Binary mode keeps the bytes as they are, since the tests count them. A file that cannot be
  // opened gives an empty string, which then fails the length or load check in the test.
  std::ifstream in(std::string(QUINDLE_SOURCE_DIR) + "/sim/samples/" + name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(Ts440Samples, TheDemoFilesHaveTheirExactLengthsAndTheMemoryFileLoads) {
  const std::string config = sample("quindle.def");
  ASSERT_EQ(config.size(), 21u);
  EXPECT_EQ(config[0], '1');
  // The name is padded with blanks to eight characters.
  EXPECT_EQ(config.substr(1, 8), "DEMO    ");

  RadioState state;
  std::string error;
  ASSERT_TRUE(loadMemoryImage(sample("DEMO.MRY"), state, error)) << error;
  EXPECT_EQ(state.memory[1].receive, (MemoryHalf{10'000'000, 5, '0'}));  // WWV
  EXPECT_NE(state.memory[90].receive.frequency, 0);
  // Channel 90 must hold two different frequencies, which shows that both halves were loaded, each
  // from its own record.
  EXPECT_NE(state.memory[90].transmit.frequency, state.memory[90].receive.frequency);
}

}  // namespace
}  // namespace quindle::sim
