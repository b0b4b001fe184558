// The frequency sweep (Up and Down) against the simulated transceiver on a
// line paced at 4800 baud: the steps sent, the keys that change and end the
// sweep, the ends of the range, the memory channel kept in the table and the
// file, what the screen shows meanwhile, and the line's pace.
#include <gtest/gtest.h>

#include <cstdio>

#include "kit/operator_session.h"
#include "kit/session_keys.h"
#include "program/program.h"
#include "screen/frequency_forms.h"

namespace quindle {
namespace {

sim::RadioState onVfoA(long long hertz) {
  sim::RadioState state = sim::defaultStartState();
  state.vfo[0].frequency = hertz;
  return state;
}

KeyPress keyOf(char letter) {
  switch (letter) {
    case 'U':
      return kUp;
    case 'D':
      return kDown;
    case 'L':
      return kLeft;
    case 'R':
      return kRight;
    default:
      return kHome;
  }
}

// Presses one key for each letter (U D L R H), `gap` apart from `from`.
void pressKeys(OperatorSession& s, Micros from, const std::string& letters, Micros gap) {
  for (std::size_t i = 0; i < letters.size(); ++i) {
    s.press(from + static_cast<Micros>(i) * gap, keyOf(letters[i]));
  }
}

struct Step {
  long long hertz;
  Micros at;  // when the radio heard it
};

// The VFO steps the radio heard: "FA" and 11 digits, as the sweep sends them.
std::vector<Step> vfoSteps(const OperatorSession& s) {
  std::vector<Step> steps;
  for (const sim::HeardCommand& c : s.w.radio.log()) {
    if (c.text.size() == 14 && c.text.compare(0, 2, "FA") == 0) {
      steps.push_back({std::stoll(c.text.substr(2, 11)), c.at});
    }
  }
  return steps;
}

// The display form MM.KKK.HH of a frequency.
std::string shown(long long hertz) {
  char text[32];
  std::snprintf(text, sizeof text, "%2lld.%03lld.%02lld", hertz / 1'000'000, hertz / 1000 % 1000,
                hertz / 10 % 100);
  return text;
}

// Whether the main loop took the keys back after the sweep: it sent "ai1;"
// after the last step.
bool heardAfterLastStep(const OperatorSession& s, const std::string& command) {
  const std::vector<std::string> heard = s.w.heard();
  std::size_t last = heard.size();
  for (std::size_t i = 0; i < heard.size(); ++i) {
    if (heard[i].size() == 14 && heard[i].compare(0, 2, "FA") == 0) last = i;
  }
  for (std::size_t i = last + 1; i < heard.size(); ++i) {
    if (heard[i] == command) return true;
  }
  return false;
}

TEST(FrequencySweepTest, UpOnVfoASendsItsFrequencyOneHertzAtATime) {
  OperatorSession s(onVfoA(14'275'000));
  s.press(kAtMainScreen, kUp);
  s.press(kAtMainScreen + 300 * kMs, kUp);     // pause
  s.press(kAtMainScreen + 500 * kMs, kRight);  // end, keeping the frequency
  s.runUntil(4 * kSecond);
  const std::vector<Step> steps = vfoSteps(s);
  ASSERT_GE(steps.size(), 3u);
  EXPECT_EQ(steps[0].hertz, 14'275'001);
  EXPECT_EQ(steps[1].hertz, 14'275'002);
  EXPECT_EQ(steps[2].hertz, 14'275'003);
  EXPECT_EQ(s.w.radio.state().vfo[0].frequency, steps.back().hertz);
  EXPECT_EQ(s.written().find("\r"), std::string::npos) << "nothing sent back";
  EXPECT_TRUE(heardAfterLastStep(s, "ai1;")) << "automatic information on again";
  EXPECT_EQ(s.row(2, 23, 41), "TR " + shown(steps.back().hertz) + " USB VA");
}

// A paused sweep ends by Left or Right, keeping where it got to, or by Home,
// which sends the starting frequency back with a line end.
TEST(FrequencySweepTest, APausedSweepEndsKeepingItsFrequencyOrGoingBack) {
  struct Case {
    const char* what;
    KeyPress start;
    KeyPress end;
    bool back;
  };
  const Case cases[] = {
      {"up, ended by Right", kUp, kRight, false},
      {"up, ended by Left", kUp, kLeft, false},
      {"up, ended by Home", kUp, kHome, true},
      {"down, ended by Home", kDown, kHome, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OperatorSession s(onVfoA(14'275'000));
    s.press(kAtMainScreen, c.start);
    s.press(kAtMainScreen + 300 * kMs, c.start);  // the same key again pauses
    s.press(kAtMainScreen + 500 * kMs, c.end);
    s.runUntil(4 * kSecond);
    const std::vector<Step> steps = vfoSteps(s);
    ASSERT_GE(steps.size(), 5u);
    const bool sentBack = s.written().find("FA00014275000;\r") != std::string::npos;
    EXPECT_EQ(sentBack, c.back);
    const long long expected = c.back ? 14'275'000 : steps.back().hertz;
    EXPECT_EQ(s.w.radio.state().vfo[0].frequency, expected);
    EXPECT_EQ(s.row(2, 26, 34), shown(expected)) << "the panels after the radio's report";
    EXPECT_EQ(hertzText(Hertz{s.program.rig.lastVfo[kSourceA]->hertz}),
              s.w.radio.frequencyReply(0).substr(2, 11));
  }
}

// Right while the sweep runs makes the step ten times larger, Left ten times
// smaller, Home 1 Hz; the step never leaves 1 Hz to 10 kHz.
TEST(FrequencySweepTest, StepSizeFollowsLeftRightAndHomeWithinOneHertzAndTenKilohertz) {
  struct Case {
    const char* keys;  // pressed while running
    long long step;    // between the last two steps before the pause
  };
  const Case cases[] = {
      {"", 1},  {"R", 10},   {"RR", 100},       {"RRRR", 10000}, {"RRRRRR", 10000},
      {"L", 1}, {"RRL", 10}, {"RRRRLLLLLL", 1}, {"RRRH", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("keys ") + c.keys);
    OperatorSession s(onVfoA(14'275'000));
    s.press(kAtMainScreen, kUp);
    pressKeys(s, kAtMainScreen + 100 * kMs, c.keys, 50 * kMs);
    const Micros pause = kAtMainScreen + 800 * kMs;
    s.press(pause, kUp);
    s.press(pause + 200 * kMs, kRight);  // ends it
    s.runUntil(4 * kSecond);
    std::vector<Step> steps = vfoSteps(s);
    std::vector<Step> beforePause;
    for (const Step& step : steps) {
      if (step.at < pause) beforePause.push_back(step);
    }
    ASSERT_GE(beforePause.size(), 2u);
    const std::size_t n = beforePause.size();
    EXPECT_EQ(beforePause[n - 1].hertz - beforePause[n - 2].hertz, c.step);
    for (std::size_t i = 1; i < steps.size(); ++i) {
      const long long step = steps[i].hertz - steps[i - 1].hertz;
      EXPECT_TRUE(step >= 1 && step <= 10000) << step;
    }
  }
}

// The sweep ends by itself at 30 kHz and at 29.999999 MHz, also when its step
// would pass the end, and never sends a frequency outside them.
TEST(FrequencySweepTest, TheSweepStopsAtBothEndsOfTheRange) {
  struct Case {
    long long start;
    KeyPress key;
    const char* larger;  // Right presses while running
    long long end;
  };
  const Case cases[] = {
      {29'999'995, kUp, "", 29'999'999},
      {30'004, kDown, "", 30'000},
      {29'990'000, kUp, "RRRR", 29'999'999},
      {40'000, kDown, "RRRR", 30'000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    OperatorSession s(onVfoA(c.start));
    s.press(kAtMainScreen, c.key);
    pressKeys(s, kAtMainScreen + 50 * kMs, c.larger, 20 * kMs);
    s.runUntil(4 * kSecond);
    const std::vector<Step> steps = vfoSteps(s);
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.back().hertz, c.end);
    for (const Step& step : steps) {
      EXPECT_GE(step.hertz, 30'000);
      EXPECT_LE(step.hertz, 29'999'999);
    }
    EXPECT_EQ(s.w.radio.state().vfo[0].frequency, c.end);
    EXPECT_TRUE(heardAfterLastStep(s, "ai1;")) << "the sweep ended and the main loop took over";
  }
}

TEST(FrequencySweepTest, UpOnAMemoryChannelWritesItAndKeepsItInTheTableAndTheFile) {
  sim::RadioState start = sim::defaultStartState();
  start.function = 2;  // memory
  start.channel = 5;   // 3.985 MHz LSB, locked out of scans
  OperatorSession s(start);
  s.press(kAtMainScreen, kUp);
  pressKeys(s, kAtMainScreen + 100 * kMs, "RR", 100 * kMs);  // steps of 100 Hz
  s.press(kAtMainScreen + 500 * kMs, kUp);                   // pause
  s.press(kAtMainScreen + 700 * kMs, kRight);                // end, keeping it
  s.runUntil(4 * kSecond);

  std::vector<std::string> writes;
  for (const std::string& heard : s.w.heard()) {
    if (heard.compare(0, 2, "Mw") == 0) writes.push_back(heard);
  }
  ASSERT_GE(writes.size(), 3u);
  EXPECT_EQ(writes[0], "Mw0 050000398500111    ;") << "the channel's reply with \"w\"";
  const long long last = std::stoll(writes.back().substr(6, 11));
  EXPECT_GT(last, 3'985'100);
  const sim::MemoryHalf& channel = s.w.radio.state().memory[5].receive;
  EXPECT_EQ(channel.frequency, last);
  EXPECT_EQ(channel.mode, 1) << "the mode stays";
  EXPECT_EQ(channel.lockout, '1') << "so does the lock-out";
  const std::string image = memoryEntryText(5, entryAt(s.program.memory, 5));
  EXPECT_EQ(image.substr(4, 9), shown(last));
  EXPECT_EQ(s.memoryFile().substr(5 * 17 + 4, 9), shown(last));
  EXPECT_EQ(memoryShortForm(5, entryAt(s.program.memory, 5)).substr(3, 9), shown(last));
}

// Against the radio on a 4800-baud line: the steps go back to back at the
// line's pace, each one leaving before the next is written, so a pause
// stops the radio within the one step that was on the wire.
TEST(FrequencySweepTest, APauseLeavesAtMostOneFurtherCommandOnTheWire) {
  OperatorSession s(onVfoA(14'275'000));
  const Micros pause = kAtMainScreen + 517 * kMs;  // in the middle of a step
  s.press(kAtMainScreen, kUp);
  s.press(pause, kUp);
  std::size_t writtenLater = 0;
  std::size_t heardLater = 0;
  s.at(pause + kSecond, [&] {
    const std::string& written = s.written();
    for (std::size_t at = written.find("FA"); at != std::string::npos;
         at = written.find("FA", at + 1)) {
      ++writtenLater;
    }
    heardLater = vfoSteps(s).size();
  });
  s.press(pause + 1500 * kMs, kRight);
  s.runUntil(pause + 3 * kSecond);

  const std::vector<Step> steps = vfoSteps(s);
  std::size_t afterPause = 0;
  for (const Step& step : steps) {
    if (step.at > pause && step.at < pause + 1500 * kMs) ++afterPause;
  }
  EXPECT_LE(afterPause, 1u);
  EXPECT_EQ(writtenLater, heardLater) << "nothing waits to be sent";
  ASSERT_GE(steps.size(), 10u);
  for (std::size_t i = 1; i < 10; ++i) {
    EXPECT_EQ(steps[i].at - steps[i - 1].at, lineTime(14)) << "back to back at the line's pace";
  }
}

// What the screen shows while the sweep runs, in both display modes: the
// arrow, the markers beside the panels it tunes, and the new frequency in
// the source line and the RECEIVE and TRANSMIT panels.
TEST(FrequencySweepTest, TheScreenShowsTheArrowMarkersAndTheSweptFrequency) {
  struct Case {
    const char* what;
    int displayMode;
    KeyPress key;
    bool rit;
    char arrow;
    int arrowRow, arrowColumn;
    int lineRow, lineColumn;  // the source line's frequency
    int receiveRow, receiveColumn;
    int transmitRow, transmitColumn;
  };
  const Case cases[] = {
      {"normal, up", 0, kUp, false, '\x18', 2, 25, 2, 26, 3, 5, 7, 5},
      {"normal, down, RIT on", 0, kDown, true, '\x19', 2, 25, 2, 26, 3, 5, 7, 5},
      {"full list, up", 1, kUp, false, '\x18', 1, 3, 1, 4, 7, 4, 8, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sim::RadioState start = onVfoA(14'275'000);
    start.rit = c.rit;
    start.offset = c.rit ? 120 : 0;
    OperatorSession s(start);
    Micros begin = kAtMainScreen;
    if (c.displayMode == 1) {
      s.function(kAtMainScreen, 9);
      begin += kSecond;
    }
    s.press(begin, c.key);
    s.press(begin + 600 * kMs, c.key);  // pause
    std::string arrow, markers, line, receive, transmit, sent;
    s.at(begin + 700 * kMs, [&] {
      arrow = s.row(c.arrowRow, c.arrowColumn, c.arrowColumn);
      markers = s.row(4, 21, 21) + s.row(8, 21, 21);
      line = s.row(c.lineRow, c.lineColumn, c.lineColumn + 8);
      receive = s.row(c.receiveRow, c.receiveColumn, c.receiveColumn + 8);
      transmit = s.row(c.transmitRow, c.transmitColumn, c.transmitColumn + 8);
      sent = shown(vfoSteps(s).back().hertz);
    });
    s.press(begin + 900 * kMs, kRight);  // end
    s.runUntil(begin + 2 * kSecond);
    EXPECT_EQ(arrow, std::string(1, c.arrow));
    if (c.displayMode == 0) {
      EXPECT_EQ(markers, "\x15\x15") << "RECEIVE, and TRANSMIT (no split)";
    }
    EXPECT_EQ(line, sent);
    const long long steppedTo = std::stoll(frequencyDigits(sent));
    EXPECT_EQ(receive, c.rit ? shown(steppedTo + 120) : sent);
    EXPECT_EQ(transmit, sent);
    EXPECT_EQ(s.row(c.arrowRow, c.arrowColumn, c.arrowColumn), " ") << "the arrow is erased";
    if (c.displayMode == 0) {
      EXPECT_EQ(s.row(4, 21, 21) + s.row(8, 21, 21), "  ") << "the markers are erased";
    }
  }
}

}  // namespace
}  // namespace quindle
