// The scan engine against the simulated transceiver: groups stepped channel
// by channel with their dwell, ranges swept in 10 Hz steps, and the pause on
// Esc with its abort (Esc) and its stop with changes (Enter).
#include "scan/run_scan.h"

#include <gtest/gtest.h>

#include "kit/operator_session.h"
#include "kit/session_keys.h"
#include "program/program.h"
#include "screen/frequency_forms.h"

namespace quindle {
namespace {

constexpr Micros kScanStarts = kAtMainScreen + kSecond / 5;  // F7, then G, R or B

const char* const kLockedGroup = "L000000";

// The memory file with the given records (memory index, 17-byte image).
std::string memoryFileWith(const std::vector<std::pair<int, std::string>>& records) {
  std::string file = testkit::emptyMemoryFile();
  for (const auto& [index, image] : records) {
    file.replace(static_cast<std::size_t>(index) * 17, 17, image);
  }
  return file;
}

// Six groups then six ranges; the ones not given are locked.
std::string scanFileWith(const std::string& group0, const std::string& range0) {
  std::string file = group0;
  for (int i = 1; i < 6; ++i) file += kLockedGroup;
  file += range0;
  for (int i = 1; i < 6; ++i) file += kLockedGroup;
  return file;
}

struct ScanRun : OperatorSession {
  ScanRun(const std::string& memory, const std::string& scans,
          const sim::RadioState& start = sim::defaultStartState())
      : OperatorSession(start, memory) {
    w.world.directory.write("scanmems.def", scans);
  }
  // F7 and the choice; `pause` is when Esc is pressed, `answer` is typed in
  // the pause a little later, and Q leaves the menu after that.
  void scan(const char* choice, Micros pause, const char* answer) {
    function(kAtMainScreen, 7);
    type(kAtMainScreen + kSecond / 10, choice);
    w.world.keyboard.type(keys::character(keys::kEsc), pause);
    type(pause + kSecond / 5, answer);
    type(pause + kSecond / 2, "Q");
  }
  // The commands of the scan itself: the operation's up to the question
  // its end asks the set.
  Commands scanCommands() const {
    Commands sent = operationCommands();
    sent.erase(std::find(sent.begin(), sent.end(), "if;"), sent.end());
    return sent;
  }
  // The frequencies of the memory writes the radio heard, in order.
  std::vector<long> writtenFrequencies() const {
    std::vector<long> frequencies;
    for (const std::string& c : operationCommands()) {
      if (c.size() == 24 && (c[0] == 'M' || c[0] == 'm') && c[1] == 'w') {
        frequencies.push_back(std::stol(c.substr(6, 11)));
      }
    }
    return frequencies;
  }
};

TEST(RunScanTest, GroupsSelectEachUnlockedChannelForItsDwell) {
  struct Case {
    const char* what;
    const char* group;  // lock, begin, end, dwell
    std::vector<std::pair<int, std::string>> memory;
    Micros pause;  // after the scan starts
    Commands sent;
  };
  const Case cases[] = {
      {"downwards from 10 to 05",
       "U1005 1",
       {},
       kSecond * 4 + kSecond / 2,
       {"fn2;", "mc010;", "mc009;", "mc008;", "mc007;", "mc006;", "mc005;", "mc000;", "fn0;"}},
      {"one channel", "U0707 1", {}, kSecond / 2, {"fn2;", "mc007;", "mc000;", "fn0;"}},
      {"a locked channel is passed over",
       "U0507 1",
       {{6, "06f. 7.000.00 LSB"}},
       kSecond + kSecond / 2,
       {"fn2;", "mc005;", "mc007;", "mc000;", "fn0;"}},
      {"channel 95 by its receive half",
       "U9496 1",
       {{100, "95r.14.000.00 USB"}, {101, "95t 14.100.00 USB"}},
       kSecond + kSecond / 2,
       {"fn2;", "mc094;", "mc096;", "mc000;", "fn0;"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScanRun s(memoryFileWith(c.memory), scanFileWith(c.group, kLockedGroup));
    s.scan("G", kScanStarts + c.pause, "\x1b");  // Esc in the pause: abort
    s.runUntil(kScanStarts + c.pause + 2 * kSecond);
    Commands expected = c.sent;
    // Then the set is asked where it stands, and the report's questions
    // follow: both VFOs and the memory channel (00 here).
    expected.insert(expected.end(), {"if;", "fa;", "fb;", "mr0000;"});
    EXPECT_EQ(s.operationCommands(), expected);
  }
}

// The port goes away in a dwell: the box is up as the next channel would go
// out, not a dwell later, and nothing more reaches the radio.
TEST(RunScanTest, ALineThatGoesAwayInADwellShowsTheBoxAsTheNextChannelGoesOut) {
  ScanRun s(memoryFileWith({}), scanFileWith("U1005 1", kLockedGroup));
  constexpr Micros kDwell = 800 * kMs;
  std::size_t heardAtHangUp = 0;
  s.at(kScanStarts + kDwell / 2, [&] {
    heardAtHangUp = s.w.heard().size();
    s.w.port.hangUp();
  });
  std::string beforeTheNext, atTheNext;
  s.at(kScanStarts + kDwell * 3 / 4, [&] { beforeTheNext = s.row(4, 33, 49); });
  s.at(kScanStarts + kDwell + kDwell / 4, [&] { atTheNext = s.row(4, 33, 49); });
  s.function(kAtMainScreen, 7);
  s.type(kAtMainScreen + kSecond / 10, "G");
  s.runUntil(kScanStarts + 3 * kDwell);
  EXPECT_NE(beforeTheNext, "I/O ERROR: COMM 1") << "the dwell runs to its end";
  EXPECT_EQ(atTheNext, "I/O ERROR: COMM 1");
  EXPECT_EQ(s.w.heard().size(), heardAtHangUp);
}

// Each channel's line replaces the one before to the window's edge.
TEST(RunScanTest, AGroupShowsEachChannelOnAWholeLine) {
  ScanRun s(memoryFileWith({{5, "05f 14.074.00 USB"}, {6, "06f  3.600.00 CW "}}),
            scanFileWith("U0506 1", kLockedGroup));
  std::string first, second;
  s.at(kScanStarts + kSecond / 2, [&] { first = s.row(23, 8, 24); });
  s.at(kScanStarts + kSecond + kSecond / 5, [&] { second = s.row(23, 8, 25); });
  s.scan("G", kScanStarts + 2 * kSecond, "\x1b");
  s.runUntil(kScanStarts + 4 * kSecond);
  EXPECT_EQ(first, "14.074.00 USB    ");
  EXPECT_EQ(second, "3.600.00 CW      \xBA") << "the frame beside it stays";
}

TEST(RunScanTest, RangesSweepInTenHertzStepsBetweenTheStoredFrequencies) {
  struct Case {
    const char* what;
    const char* range;
    std::vector<long> firstWrites;
  };
  const std::vector<std::pair<int, std::string>> memory = {{5, "05f 14.000.00 USB"},
                                                           {6, "06f 14.000.05 USB"}};
  const Case cases[] = {
      {"upwards",
       "U050699",
       {14'000'010, 14'000'020, 14'000'030, 14'000'040, 14'000'050, 14'000'010}},
      {"downwards",
       "U060599",
       {14'000'040, 14'000'030, 14'000'020, 14'000'010, 14'000'000, 14'000'040}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScanRun s(memoryFileWith(memory), scanFileWith(kLockedGroup, c.range));
    s.scan("R", kScanStarts + 2 * kSecond, "\x1b");
    s.runUntil(kScanStarts + 4 * kSecond);
    const std::vector<long> writes = s.writtenFrequencies();
    ASSERT_GE(writes.size(), c.firstWrites.size() + 1);
    EXPECT_EQ(std::vector<long>(writes.begin(), writes.begin() + 6), c.firstWrites);
    // Esc: channel begin gets its stored frequency back, then the radio
    // goes back to where it was.
    const Commands sent = s.scanCommands();
    ASSERT_GE(sent.size(), 3u);
    EXPECT_EQ(std::stol(sent[sent.size() - 3].substr(6, 11)),
              c.range[1] == '0' && c.range[2] == '5' ? 14'000'000 : 14'000'050);
    EXPECT_EQ(sent[sent.size() - 2], "mc000;");
    EXPECT_EQ(sent.back(), "fn0;");
  }
}

// The range sweep writes and never asks, but its start reads channel begin,
// and an exchange stops the one timer: the clock is started again after it
// and keeps going through the sweep.
TEST(RunScanTest, TheClockKeepsGoingThroughARangeSweep) {
  ScanRun s(memoryFileWith({{5, "05f 14.000.00 USB"}, {6, "06f 14.001.00 USB"}}),
            scanFileWith(kLockedGroup, "U050699"));
  s.scan("R", kScanStarts + 4 * kSecond, "\x1b");
  std::string before;
  std::string after;
  s.at(kScanStarts + kSecond, [&] { before = s.row(10, 7, 14); });
  s.at(kScanStarts + 3 * kSecond, [&] { after = s.row(10, 7, 14); });
  s.runUntil(kScanStarts + 3 * kSecond + kSecond / 10);
  ASSERT_EQ(before.size(), 8u);
  EXPECT_EQ(before[2], ':') << before;
  EXPECT_NE(after, before) << "the clock moved on during the sweep";
}

TEST(RunScanTest, EnterAfterARangeKeepsTheFrequencyReachedInChannelBegin) {
  ScanRun s(memoryFileWith({{5, "05f 14.000.00 USB"}, {6, "06f 14.001.00 USB"}}),
            scanFileWith(kLockedGroup, "U050600"));  // speed 0: a tenth of a second a step
  s.scan("R", kScanStarts + kSecond + kSecond / 4, "\r");
  s.runUntil(kScanStarts + 4 * kSecond);
  const long long reached = s.w.radio.state().memory[5].receive.frequency;
  EXPECT_GT(reached, 14'000'000);
  EXPECT_LT(reached, 14'001'000) << "stopped on the way";
  char display[48];
  std::snprintf(display, sizeof display, "%2lld.%03lld.%02lld", reached / 1'000'000,
                reached / 1000 % 1000, reached / 10 % 100);
  EXPECT_EQ(memoryEntryText(5, entryAt(s.program.memory, 5)),
            std::string("05f ") + display + " USB");
  EXPECT_EQ(s.memoryFile().substr(5 * 17, 17), std::string("05f ") + display + " USB");
  const Commands sent = s.operationCommands();
  EXPECT_EQ(std::count(sent.begin(), sent.end(), "mc000;"), 0) << "nothing put back";
}

// The scan moves the set without a word from it (automatic information is
// off in the menu), so its end asks the set where it stands: the panels, the
// source list, the list's highlight and the state the rig-control port
// answers from show the set's channel, frequency and mode, not those of the
// channel it was on before.
TEST(RunScanTest, AfterAScanThePanelsAndTheHighlightShowWhereTheSetIs) {
  struct Case {
    const char* what;
    const char* answer;  // in the pause
    int channel;         // where the set stands afterwards
    const char* mode;
    int modeDigit;
  };
  const Case cases[] = {
      {"Enter: channel begin at the frequency reached", "\r", 33, "CW ", 3},
      {"Esc: back on the channel it had", "\x1b", 18, "USB", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sim::RadioState start = sim::defaultStartState();
    start.function = 2;  // memory
    start.channel = 18;
    start.memory[11].receive = {14'074'000, 2, '0'};
    start.memory[18].receive = {28'074'000, 2, '0'};
    start.memory[33].receive = {14'060'000, 3, '0'};
    ScanRun s(
        memoryFileWith(
            {{11, "11f 14.074.00 USB"}, {18, "18f 28.074.00 USB"}, {33, "33f 14.060.00 CW "}}),
        scanFileWith(kLockedGroup, "U331199"), start);
    const Micros pause = kScanStarts + kSecond;
    s.function(kAtMainScreen, 7);
    s.type(kAtMainScreen + kSecond / 10, "R");
    s.w.world.keyboard.type(keys::character(keys::kEsc), pause);
    s.type(pause + kSecond / 5, c.answer);
    std::string sourceLine, receive;
    std::uint8_t highlighted = 0, plain = 0;
    s.at(pause + kSecond, [&] {
      sourceLine = s.row(2, 23, 41);
      receive = s.row(3, 5, 17);
      const Page& page = s.w.world.shownPage();
      // Normal display, first half: channel 33 at row 2, column 63;
      // channel 18 at row 9, column 45.
      const int shownAt = c.channel == 33 ? cellIndex(2, 63) : cellIndex(9, 45);
      const int otherAt = c.channel == 33 ? cellIndex(9, 45) : cellIndex(2, 63);
      highlighted = page[static_cast<std::size_t>(shownAt)].foreground;
      plain = page[static_cast<std::size_t>(otherAt)].foreground;
    });
    s.type(pause + kSecond + kSecond / 10, "Q");
    s.runUntil(pause + 2 * kSecond);

    const sim::MemoryHalf& held =
        s.w.radio.state().memory[static_cast<std::size_t>(c.channel)].receive;
    EXPECT_EQ(s.w.radio.state().channel, c.channel);
    const std::string frequency = formatFrequency(hertzText(Hertz{held.frequency}), 4);
    EXPECT_EQ(sourceLine, "TR " + frequency + " " + c.mode + " " + std::to_string(c.channel));
    EXPECT_EQ(receive, frequency + " " + c.mode);
    EXPECT_NE(highlighted, 7) << "channel " << c.channel << " highlighted";
    EXPECT_EQ(plain, 7) << "the other channel plain";
    EXPECT_EQ(s.program.rig.memoryChannel, c.channel);
    EXPECT_EQ(wireDigit(s.program.rig.report.mode), '0' + c.modeDigit);
  }
}

TEST(RunScanTest, EnterDuringAGroupOfABothScanStopsAsAGroup) {
  ScanRun s(memoryFileWith(
                {{7, "07f  7.074.00 USB"}, {5, "05f 14.000.00 USB"}, {6, "06f 14.000.05 USB"}}),
            scanFileWith("U0707 2", "U050699"));
  std::string row4;
  const Micros pause = kScanStarts + kSecond / 2;
  s.scan("B", pause, "\r");
  s.at(pause + kSecond / 2 - kSecond / 10, [&] { row4 = s.row(4, 23, 41); });
  s.runUntil(pause + 2 * kSecond);
  EXPECT_EQ(row4, "TR  7.074.00 USB 07");
  EXPECT_TRUE(s.writtenFrequencies().empty()) << "no range was swept";
}

// The channel a group stopped on stands on the memory channel's line of the
// source list: first when the set works from memory, else under the VFOs.
TEST(RunScanTest, EnterAfterAGroupShowsItsChannelOnTheMemoryLine) {
  struct Case {
    const char* what;
    int function;
    bool split;
    int row;
  };
  const Case cases[] = {
      {"VFO A", 0, false, 4},
      {"VFO A, split", 0, true, 5},
      {"memory", 2, false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sim::RadioState start = sim::defaultStartState();
    start.function = c.function;
    start.split = c.split;
    ScanRun s(memoryFileWith({{7, "07f  7.074.00 USB"}}), scanFileWith("U0707 2", kLockedGroup),
              start);
    std::string line;
    const Micros pause = kScanStarts + kSecond / 2;
    s.scan("G", pause, "\r");
    s.at(pause + kSecond / 2 - kSecond / 10, [&] { line = s.row(c.row, 23, 41); });
    s.runUntil(pause + 2 * kSecond);
    EXPECT_EQ(line, "TR  7.074.00 USB 07");
  }
}

TEST(RunScanTest, TheSpeedSetsTheWaitBetweenRangeSteps) {
  struct Case {
    const char* speed;
    Micros atLeast;
    Micros below;
  };
  // (99 - speed) x 200 + 1 passes of 5 microseconds; a blank speed is 0.
  const Case cases[] = {{"00", 99'005, 300'000}, {"  ", 99'005, 300'000}, {"99", 0, 99'005}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    ScanRun s(memoryFileWith({{5, "05f 14.000.00 USB"}, {6, "06f 14.001.00 USB"}}),
              scanFileWith(kLockedGroup, std::string("U0506") + c.speed));
    s.scan("R", kScanStarts + 2 * kSecond, "\x1b");
    s.runUntil(kScanStarts + 3 * kSecond);
    std::vector<Micros> writes;
    for (const sim::HeardCommand& heard : s.w.radio.log()) {
      if (heard.text.size() == 24 && heard.text[1] == 'w') writes.push_back(heard.at);
    }
    ASSERT_GE(writes.size(), 3u);
    EXPECT_GE(writes[2] - writes[1], c.atLeast);
    EXPECT_LT(writes[2] - writes[1], c.below);
  }
}

TEST(RunScanTest, EscOnTheMainScreenAfterAScanDoesNothing) {
  struct Case {
    const char* what;
    const char* group;
  };
  // A dwell of 0 or an empty one passes the channels at once, so Esc comes
  // while a channel's command goes out, before that channel's dwell.
  const Case cases[] = {{"dwell 0", "U000700"}, {"empty dwell", "U0007  "}, {"dwell 1", "U0001 1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScanRun s("", scanFileWith(c.group, kLockedGroup));
    const Micros pause = kScanStarts + kSecond / 2;
    s.scan("G", pause, "\x1b");
    const Micros back = pause + kSecond;  // Q has left the menu
    std::size_t sentAtEsc = 0;
    s.at(back, [&] { sentAtEsc = s.written().size(); });
    s.w.world.keyboard.type(keys::character(keys::kEsc), back + kSecond / 10);
    s.runUntil(back + kSecond);
    EXPECT_EQ(s.program.events.keyState(key_numbers::kEsc), BindingState::off);
    EXPECT_EQ(s.row(25, 1, 8), "1)Select") << "no pause after the scan";
    EXPECT_EQ(s.written().find("mc0", sentAtEsc), std::string::npos);
  }
}

}  // namespace
}  // namespace quindle
