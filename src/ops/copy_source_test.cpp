// Copy (F5) against the simulated transceiver: copies and exchanges between
// the VFOs and memory channels, with the commands of each case.
#include <gtest/gtest.h>

#include "kit/operator_session.h"
#include "kit/session_keys.h"
#include "program/program.h"

namespace quindle {
namespace {

// Types the menu choice and the two sources, each after the one before.
void copy(OperatorSession& s, const char* choice, const char* from, const char* to) {
  // The four inputs are set a tenth of a second apart, so each prompt is up before its answer
  // comes. Nothing runs until the caller's runUntil. A channel number needs "\r" to end it, as in
  // "5\r", while "95T" ends with its letter.
  s.function(kAtMainScreen, 5);
  s.type(kAtMainScreen + kSecond / 10, choice);
  s.type(kAtMainScreen + 2 * kSecond / 10, from);
  s.type(kAtMainScreen + 3 * kSecond / 10, to);
}

// The set works from VFO A, so a copy to A is just a frequency and a mode. A copy to B has to
// select B with "fn1;", set the mode there and return with "fn0;". In the exchange A still
// receives 7.050 MHz LSB although B was overwritten first, because both sources are read before
// either write.
TEST(CopySourceTest, BetweenTheVfos) {
  struct Case {
    const char* what;
    const char* choice;
    const char* from;
    const char* to;
    Commands sent;
    const char* onTheLine;
    sim::Vfo a;
    sim::Vfo b;
  };
  // VFO A 14.195 MHz USB, VFO B 7.050 MHz LSB, working from VFO A.
  const Case cases[] = {
      {"A to B",
       "C",
       "A",
       "B",
       {"fB00014195000;", "fn1;", "md2;", "fn0;"},
       "fB00014195000;\rfn1;ID;md2;ID;fn0;ID;",  // the other VFO's mode, confirmed
       {14'195'000, 2},
       {14'195'000, 2}},
      {"B to A",
       "C",
       "B",
       "A",
       {"fA00007050000;", "md1;"},
       "fA00007050000;\rmd1;",
       {7'050'000, 1},
       {7'050'000, 1}},
      {"A with B",
       "X",
       "A",
       "B",
       {"fB00014195000;", "fn1;", "md2;", "fn0;", "fA00007050000;", "md1;"},
       "fB00014195000;\rfn1;ID;md2;ID;fn0;ID;fA00007050000;\rmd1;",
       {7'050'000, 1},
       {14'195'000, 2}},
      {"A onto itself",
       "C",
       "A",
       "A",
       {"fA00014195000;", "md2;"},
       "fA00014195000;\rmd2;",
       {14'195'000, 2},
       {7'050'000, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OperatorSession s;
    copy(s, c.choice, c.from, c.to);
    s.runUntil(6 * kSecond);
    // The command list leaves out line ends and the "ID;" that confirms a step; the raw text
    // checked next holds both, so it shows which commands were sent confirmed.
    EXPECT_EQ(s.operationCommands(), c.sent);
    EXPECT_NE(s.written().find(c.onTheLine), std::string::npos) << s.written();
    EXPECT_EQ(s.w.radio.state().vfo[0], c.a);
    EXPECT_EQ(s.w.radio.state().vfo[1], c.b);
  }
}

// A copy to memory reads the channel, changes frequency and mode in that reply and writes it back,
// so the third field of each expected half is what the channel held before. The table index parts
// from the channel number above 90, where each channel has two entries: 95 is 90 + 2 x 5 = 100 for
// receive and 101 for transmit.
TEST(CopySourceTest, IntoAndOutOfMemoryChannels) {
  struct Case {
    const char* what;
    const char* choice;
    const char* from;
    const char* to;
    const char* read;  // the memory read of the target
    int channel;
    bool transmitHalf;
    sim::MemoryHalf after;
    int index;
    const char* image;
  };
  const Case cases[] = {
      {"A to 05",
       "C",
       "A",
       "5\r",
       "mr0005;",
       5,
       false,
       {14'195'000, 2, '1'},
       5,
       "05f 14.195.00 USB"},
      {"A to 12",
       "C",
       "A",
       "12\r",
       "mr0012;",
       12,
       false,
       {14'195'000, 2, '0'},
       12,
       "12f 14.195.00 USB"},
      {"B to the transmit half of 95",
       "C",
       "B",
       "95T",
       "mr1095;",
       95,
       true,
       {7'050'000, 1, '0'},
       101,
       "95t  7.050.00 LSB"},
      {"B to the receive half of 95",
       "C",
       "B",
       "95R",
       "mr0095;",
       95,
       false,
       {7'050'000, 1, '0'},
       100,
       "95r  7.050.00 LSB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OperatorSession s;
    copy(s, c.choice, c.from, c.to);
    s.runUntil(6 * kSecond);
    const Commands sent = s.operationCommands();
    // An assertion that ends the test, since the next lines index both commands.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], c.read);
    EXPECT_EQ(sent[1].substr(0, 2), "Mw");
    const sim::MemoryChannel& now = s.w.radio.state().memory[static_cast<std::size_t>(c.channel)];
    EXPECT_EQ(c.transmitHalf ? now.transmit : now.receive, c.after);
    EXPECT_EQ(memoryEntryText(c.index, entryAt(s.program.memory, c.index)), c.image);
    // Records are 17 characters with nothing between them, so index 5 starts at byte 85 and index
    // 101 at byte 1717.
    EXPECT_EQ(s.memoryFile().substr(static_cast<std::size_t>(c.index) * 17, 17), c.image);
  }
}

TEST(CopySourceTest, AnExchangeWithMemoryCarriesTheOldValuesBothWays) {
  // The memory file says channel 02 holds 10 MHz AM, as the radio does.
  std::string file = testkit::emptyMemoryFile();
  // The copy takes a channel's old values from the program's table, not from the radio, so the
  // file must agree with the radio here.
  file.replace(2 * 17, 17, "02f 10.000.00 AM ");
  OperatorSession s(sim::defaultStartState(), file);
  copy(s, "X", "A", "2\r");
  s.runUntil(6 * kSecond);
  // The memory write stands in the expectation just as it was sent; the channel state checked
  // below is what proves its contents.
  EXPECT_EQ(s.operationCommands(),
            (Commands{"mr0002;", s.operationCommands().at(1), "fA00010000000;", "md5;"}));
  EXPECT_EQ(s.w.radio.state().memory[2].receive, (sim::MemoryHalf{14'195'000, 2, '0'}));
  EXPECT_EQ(s.w.radio.state().vfo[0], (sim::Vfo{10'000'000, 5}));
  EXPECT_EQ(memoryEntryText(2, entryAt(s.program.memory, 2)), "02f 14.195.00 USB");
}

TEST(CopySourceTest, AMemoryRecordThatDoesNotReadCopiesAsAnEmptyChannel) {
  // Its frequency would put a ";" into the command: the VFO gets what an
  // empty channel gives it instead.
  std::string file = testkit::emptyMemoryFile();
  file.replace(2 * 17, 17, "02f 1;.000.00 AM ");
  OperatorSession s(sim::defaultStartState(), file);
  copy(s, "C", "2\r", "A");
  s.runUntil(6 * kSecond);
  // A record without a readable frequency counts as 0 Hz and its AM is not used either, hence
  // "md0;". A VFO without a frequency would instead copy nothing.
  EXPECT_EQ(s.operationCommands(), (Commands{"fA00000000000;", "md0;"}));
  EXPECT_EQ(memoryEntryText(2, entryAt(s.program.memory, 2)), "02f 1;.000.00 AM ")
      << "the record stays as it stands";
}

TEST(CopySourceTest, ATimeOutDuringTheMemoryReadChangesNothing) {
  OperatorSession s;
  const std::string fileBefore = s.memoryFile();
  const sim::RadioState radioBefore = s.w.radio.state();
  // The silence begins 50 ms after F5 and 50 ms before the menu choice, so the dialog still
  // completes and it is the channel read that gets no answer.
  s.at(kAtMainScreen + kSecond / 20, [&] { s.w.radio.setSilent(true); });
  copy(s, "C", "A", "5\r");
  s.runUntil(kAtMainScreen + 5 * kSecond);
  EXPECT_EQ(s.row(4, 33, 49), "I/O ERROR: COMM 1");
  EXPECT_EQ(s.memoryFile(), fileBefore);
  // The table is written last, after the read and the radio write, so a failed read must leave the
  // channel empty here as well.
  EXPECT_EQ(memoryEntryText(5, entryAt(s.program.memory, 5)), "05f  0.000.00    ");
  EXPECT_EQ(s.w.radio.state().memory, radioBefore.memory);
}

}  // namespace
}  // namespace quindle
