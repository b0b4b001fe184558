// Freq (F2) and Mode (F3) against the simulated transceiver: the commands,
// the source lines, and a memory channel read, changed and written back with
// the memory table and file following.
#include <gtest/gtest.h>

#include <filesystem>

#include "kit/operator_session.h"
#include "kit/session_keys.h"
#include "program/program.h"

namespace quindle {
namespace {

// Records are 17 bytes with nothing between them, so record 5 starts at byte 85. A file too short
// to reach the record makes substr throw, which fails the test.
std::string recordOf(const std::string& file, int index) {
  return file.substr(static_cast<std::size_t>(index) * 17, 17);
}

// Covers the paths of a VFO: a frequency goes out as one command, and so does a mode for the VFO
// in use, but a mode for any other VFO needs a switch there and a switch back. The way back
// follows the starting function: fn0; from VFO A, fn2; from memory.
TEST(SourceValueTest, AVfoGetsItsFrequencyOrModeWithTheCommandsOfItsCase) {
  struct Case {
    const char* what;
    int key;  // 2 Freq, 3 Mode
    int function;
    // The first character answers the source question and the rest the value question: "B7.05\r"
    // is B, then 7.05 and Enter.
    const char* typed;
    Commands sent;
    const char* onTheLine;  // the bytes as written, line ends included
    int line;
    const char* lineText;  // columns 1-13 of that source line, after the operation
  };
  const Case cases[] = {
      {"A 14.275 MHz",
       2,
       0,
       "A14.275\r",
       {"fA00014275000;"},
       "fA00014275000;ID;",
       kSourceA,
       "14.275.00 USB"},
      {"B 7.05 MHz",
       2,
       0,
       "B7.05\r",
       {"fB00007050000;"},
       "fB00007050000;ID;",
       kSourceB,
       " 7.050.00 LSB"},
      {"B in kHz",
       2,
       0,
       "B3573K\r",
       {"fB00003573000;"},
       "fB00003573000;ID;",
       kSourceB,
       " 3.573.00 LSB"},
      {"mode of the current VFO", 3, 0, "AU", {"md2;"}, "md2;ID;", kSourceA, "14.195.00 USB"},
      {"mode of the other VFO",
       3,
       0,
       "BC",
       {"fn1;", "md3;", "fn0;"},
       "fn1;\rID;md3;ID;fn0;\rID;",  // each confirmed: no report tells of it
       kSourceB,
       " 7.050.00 CW "},
      {"mode of a VFO from memory",
       3,
       2,
       "AL",
       {"fn0;", "md1;", "fn2;"},
       "fn0;\rID;md1;ID;fn2;\rID;",
       kSourceA,
       "14.195.00 LSB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sim::RadioState start = sim::defaultStartState();
    start.function = c.function;
    start.channel = 1;
    OperatorSession s(start);
    s.function(kAtMainScreen, c.key);
    // The two answers are typed a tenth of a second apart, so that the second question is open
    // when its keys arrive.
    s.type(kAtMainScreen + kSecond / 10, std::string(1, c.typed[0]));
    s.type(kAtMainScreen + kSecond / 5, c.typed + 1);
    s.runUntil(5 * kSecond);
    EXPECT_EQ(s.operationCommands(), c.sent);
    // The expected bytes must stand without a gap between ai0; and ai1;. This shows what the
    // command list cannot: an ID; after each command, which confirms it, and the carriage return
    // that ends the fn commands.
    EXPECT_NE(s.written().find(std::string("ai0;") + c.onTheLine + "ai1;"), std::string::npos)
        << s.written();
    // Thirteen columns hold the frequency (9), a space and the mode (3). For a VFO not in use this
    // also checks that the line was updated by the operation itself, as no report brings that
    // mode.
    EXPECT_EQ(sourceLineText(s.program.panels.lines, c.line).substr(0, 13), c.lineText);
  }
}

// The second question's row 25 is its own: Mode's shows the modes and F1
// sets LSB (not the source menu's "VFO A"), a key past them types nothing;
// Freq's has no choices, so row 25 is blank and F1 types nothing.
TEST(SourceValueTest, TheSecondQuestionsRow25AndFunctionKeysAreItsOwn) {
  struct Case {
    const char* what;
    int key;
    // The row with {7, 2} proves that F7 leaves the question open: F2 after it still sets USB and
    // sends md2;.
    std::vector<int> functionKeys;  // pressed at the second question
    const char* row25;
    Commands sent;
  };
  const Case cases[] = {
      {"Mode, F1", 3, {1}, "1)LSB  2)USB  3)CW  4)FM  5)AM  6)FSK", {"md1;"}},
      {"Mode, F6", 3, {6}, "1)LSB  2)USB  3)CW  4)FM  5)AM  6)FSK", {"md6;"}},
      {"Mode, F7 types nothing", 3, {7, 2}, "1)LSB  2)USB  3)CW  4)FM  5)AM  6)FSK", {"md2;"}},
      {"Freq, F1 types nothing", 2, {1}, "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OperatorSession s;
    s.function(kAtMainScreen, c.key);
    s.type(kAtMainScreen + kSecond / 10, "A");
    Micros at = kAtMainScreen + kSecond / 5;
    std::string row25;
    // Read 0.15 s after the main screen: after the A that opens the second question at 0.1 s and
    // before the first function key at 0.2 s.
    s.at(at - kSecond / 20, [&] { row25 = s.row(25, 1, 80); });
    for (int key : c.functionKeys) {
      s.function(at, key);
      at += kSecond / 10;
    }
    // For Freq the first Enter is an empty value, which leads back to the source menu, and the
    // second closes that menu.
    s.type(at + kSecond, "\r\r");  // ends a frequency left unfinished, then the menu
    s.runUntil(at + 3 * kSecond);
    // The row is read as 80 columns, so the expected text is padded with blanks; for Freq this
    // demands a wholly blank row.
    std::string expected = c.row25;
    expected.resize(80, ' ');
    EXPECT_EQ(row25, expected);
    EXPECT_EQ(s.operationCommands(), c.sent);
  }
}

// Each row follows one half of a channel through the radio, the table and the file. The value that
// is not asked for is kept, unless the channel lacks it: a new frequency turns mode 0 into USB,
// and a new mode on an empty channel brings 14.275 MHz, since 0 % 100,000,000 / 10 is 0.
TEST(SourceValueTest, AMemoryChannelIsReadChangedAndWrittenBackWithTheTableAndFile) {
  struct Case {
    const char* what;
    int key;
    const char* source;
    const char* value;
    // The digit after mr picks the half: mr0090; reads the receive half of channel 90 and mr1090;
    // its transmit half.
    const char* read;  // the memory read sent
    int channel;
    bool transmitHalf;
    sim::MemoryHalf before;
    sim::MemoryHalf after;
    // The entry's place in the table and the file, which differs from the channel number for split
    // channels: the transmit half of 95 is entry 101.
    int index;
    const char* image;
  };
  const Case cases[] = {
      {"frequency, mode 0 sent as USB",
       2,
       "5\r",
       "14.2\r",
       "mr0005;",
       5,
       false,
       {3'985'000, 0, '1'},
       {14'200'000, 2, '1'},
       5,
       "05f 14.200.00 USB"},
      {"mode of an empty channel",
       3,
       "6\r",
       "F",
       "mr0006;",
       6,
       false,
       {},
       {14'275'000, 4, '0'},
       6,
       "06f 14.275.00 FM "},
      {"transmit half of 95",
       2,
       "95T",
       "21.3\r",
       "mr1095;",
       95,
       true,
       {28'000'000, 3, '0'},
       {21'300'000, 3, '0'},
       101,
       "95t 21.300.00 CW "},
      {"receive half of 90",
       3,
       "90R",
       "A",
       "mr0090;",
       90,
       false,
       {14'195'000, 2, '0'},
       {14'195'000, 5, '0'},
       90,
       "90r 14.195.00 AM "},
      {"transmit half of 90",
       3,
       "90T",
       "R",
       "mr1090;",
       90,
       true,
       {14'225'000, 2, '0'},
       {14'225'000, 6, '0'},
       91,
       "90t 14.225.00 FSK"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sim::RadioState start = sim::defaultStartState();
    // A reference into the start state, so that the row's half is in place before the session is
    // built from it.
    sim::MemoryChannel& slot = start.memory[static_cast<std::size_t>(c.channel)];
    (c.transmitHalf ? slot.transmit : slot.receive) = c.before;
    OperatorSession s(start);
    s.function(kAtMainScreen, c.key);
    s.type(kAtMainScreen + kSecond / 10, c.source);
    s.type(kAtMainScreen + kSecond / 5, c.value);
    s.runUntil(5 * kSecond);
    const Commands sent = s.operationCommands();
    // Stops the test here, because the lines below index both commands: the read and the write.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], c.read);
    EXPECT_EQ(sent[1].substr(0, 2), "Mw") << "the reply written back";
    const sim::MemoryChannel& now = s.w.radio.state().memory[static_cast<std::size_t>(c.channel)];
    // Compares the whole half, so a field the operation should have carried over unchanged, such
    // as the '1' of the first row, is checked too.
    EXPECT_EQ(c.transmitHalf ? now.transmit : now.receive, c.after);
    // The same image is expected twice, from the table in memory and then from the file, so that
    // neither can lag behind the other.
    EXPECT_EQ(memoryEntryText(c.index, entryAt(s.program.memory, c.index)), c.image);
    EXPECT_EQ(recordOf(s.memoryFile(), c.index), c.image);
  }
}

// An empty value, or Esc in the value's entry, asks for the source again;
// Quit or Esc there closes the menu, and nothing is sent.
TEST(SourceValueTest, AnEmptyValueAsksForTheSourceAgainAndQuitSendsNothing) {
  struct Case {
    const char* value;
    const char* source;
  };
  // The second row has digits in the entry when Esc comes: they are dropped, not sent as 14.1 MHz,
  // and the next Esc closes the source menu.
  const Case cases[] = {{"\r", "Q"}, {"14.1\x1b", "\x1b"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    OperatorSession s;
    std::string menuTitle;
    s.function(kAtMainScreen, 2);
    s.type(kAtMainScreen + kSecond / 10, "A");
    s.type(kAtMainScreen + kSecond / 5, c.value);
    // Read after the value was given up and before the closing key, when the source menu must be
    // showing again.
    s.at(kAtMainScreen + kSecond / 2, [&] { menuTitle = s.row(13, 5, 20); });
    s.type(kAtMainScreen + kSecond, c.source);
    s.runUntil(5 * kSecond);
    EXPECT_EQ(menuTitle, "Source Frequency");
    EXPECT_EQ(s.operationCommands(), Commands{});
    EXPECT_EQ(s.row(25, 1, 8), "1)Select") << "the menu is closed";
  }
}

// The slot is read before anything is changed, so a read without an answer must leave the radio,
// the table and the file as they were, for Freq and Mode alike.
TEST(SourceValueTest, ATimeOutDuringTheMemoryReadChangesNothingAndRestarts) {
  for (int key : {2, 3}) {
    SCOPED_TRACE(key);
    OperatorSession s;
    const std::string fileBefore = s.memoryFile();
    const sim::RadioState radioBefore = s.w.radio.state();
    // The radio falls silent just after the function key and before the answers are typed, so that
    // the memory read is what goes unanswered.
    s.at(kAtMainScreen + kSecond / 20, [&] { s.w.radio.setSilent(true); });
    s.function(kAtMainScreen, key);
    s.type(kAtMainScreen + kSecond / 10, "5\r");
    s.type(kAtMainScreen + kSecond / 5, key == 2 ? "14.2\r" : "U");
    std::string box;
    s.at(kAtMainScreen + 4 * kSecond, [&] { box = s.row(4, 33, 49); });
    s.type(kAtMainScreen + 5 * kSecond, "\r");  // restart
    // The radio answers again soon after the restart key, so that the program can come up a second
    // time.
    s.at(kAtMainScreen + 5 * kSecond + kSecond / 2, [&] { s.w.radio.setSilent(false); });
    s.runUntil(12 * kSecond);
    EXPECT_EQ(box, "I/O ERROR: COMM 1");
    EXPECT_EQ(s.memoryFile(), fileBefore);
    EXPECT_EQ(s.w.radio.state().memory, radioBefore.memory);
    EXPECT_EQ(memoryEntryText(5, entryAt(s.program.memory, 5)), "05f  0.000.00    ");
    // One opening of the port belongs to the first start and at least one more to the restart.
    EXPECT_GE(s.w.port.opens, 2) << "the program started again";
  }
}

// The radio is written before the table and file, so a failed save comes too late to undo the
// change: radio and table both keep 14.200 MHz.
TEST(SourceValueTest, AMemoryFileThatCannotBeWrittenIsReportedAndTheNewValueKept) {
  OperatorSession s;
  const std::string path = s.w.world.directory.file("DEMO.MRY");
  s.at(kAtMainScreen - kSecond / 2, [&] {
    // The file is replaced by a directory of its name: no write can succeed.
    std::filesystem::remove(path);
    std::filesystem::create_directory(path);
  });
  std::string message;
  s.function(kAtMainScreen, 2);
  s.type(kAtMainScreen + kSecond / 10, "5\r");
  s.type(kAtMainScreen + kSecond / 5, "14.2\r");
  // The message is read while it waits; the key typed a second later dismisses it.
  s.at(kAtMainScreen + kSecond, [&] { message = s.row(16, 3, 13); });
  s.type(kAtMainScreen + 2 * kSecond, "k");
  s.runUntil(kAtMainScreen + 4 * kSecond);
  EXPECT_EQ(message, "not written");
  EXPECT_EQ(s.w.radio.state().memory[5].receive.frequency, 14'200'000);
  // LSB is the mode the radio's reply gave for this channel; USB is filled in just for a channel
  // without a mode.
  EXPECT_EQ(memoryEntryText(5, entryAt(s.program.memory, 5)), "05f 14.200.00 LSB");
  EXPECT_TRUE(std::filesystem::is_directory(path)) << "nothing claims the file was saved";
}

}  // namespace
}  // namespace quindle
