// The offset sweep (Right and Left) against the simulated transceiver on a
// line paced at 4800 baud: the steps up to 1.29 kHz, pause, resume and stop,
// the pause between steps that Up, Down and Home change, and what the screen
// shows meanwhile in both display modes.
#include <gtest/gtest.h>

#include <algorithm>

#include "kit/offset_text.h"
#include "kit/operator_session.h"
#include "kit/session_keys.h"
#include "program/program.h"

namespace quindle {
namespace {

sim::RadioState withRit(int offset = 0) {
  sim::RadioState state = sim::defaultStartState();
  state.rit = true;
  state.offset = offset;
  return state;
}

std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

// When the radio heard each offset step, in order.
std::vector<Micros> stepTimes(const OperatorSession& s) {
  std::vector<Micros> times;
  for (const sim::HeardCommand& c : s.w.radio.log()) {
    if (c.text == "ru;" || c.text == "rd;") times.push_back(c.at);
  }
  return times;
}

std::size_t stepsBetween(const OperatorSession& s, Micros from, Micros to) {
  const std::vector<Micros> times = stepTimes(s);
  return static_cast<std::size_t>(
      std::count_if(times.begin(), times.end(), [&](Micros t) { return t >= from && t < to; }));
}

int incrementRow(OperatorSession& s) {
  return s.program.panels.sourceEntries + 4;
}

TEST(OffsetSweepTest, TheSweepEndsByItselfAtOnePointTwoNineKilohertz) {
  struct Case {
    KeyPress key;
    const char* step;  // each step as written
    int offset;
    const char* increment;  // the increment line's figure afterwards
    const char* receive;    // the RECEIVE frequency with RIT on
  };
  const Case cases[] = {
      {kRight, "ru;", 1290, " 1.29K", "14.196.29"},
      {kLeft, "rd;\r", -1290, "-1.29K", "14.193.71"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    OperatorSession s(withRit());
    s.press(kAtMainScreen, c.key);
    s.runUntil(22 * kSecond);
    EXPECT_EQ(occurrences(s.written(), c.step), 129u);
    EXPECT_EQ(stepTimes(s).size(), 129u);
    EXPECT_EQ(s.w.radio.state().offset, c.offset);
    EXPECT_EQ(testkit::offsetText(s.program.rig.report),
              std::string(c.offset > 0 ? "+" : "-") + "1290");
    EXPECT_EQ(s.row(incrementRow(s), 36, 41), c.increment);
    EXPECT_EQ(s.row(3, 5, 13), c.receive);
    EXPECT_EQ(s.row(incrementRow(s), 25, 25), " ") << "the arrow is erased";
    EXPECT_EQ(s.row(4, 21, 21), " ") << "so is the marker";
    const std::vector<std::string> heard = s.w.heard();
    const auto lastStep = std::find_if(heard.rbegin(), heard.rend(), [](const std::string& h) {
      return h == "ru;" || h == "rd;";
    });
    EXPECT_NE(std::find(heard.rbegin(), lastStep, "ai1;"), lastStep)
        << "the main loop took over again";
  }
}

TEST(OffsetSweepTest, RightPausesLeftResumesDownwardsAndUpEnds) {
  OperatorSession s(withRit());
  const Micros start = kAtMainScreen;
  s.press(start, kRight);
  s.press(start + 500 * kMs, kRight);   // pause
  s.press(start + kSecond, kLeft);      // resume downwards
  s.press(start + 1500 * kMs, kRight);  // pause
  s.press(start + 2 * kSecond, kUp);    // end
  std::string pausedArrow, downArrow, marker;
  const int row = 7;  // the increment line: three sources listed
  s.at(start + 700 * kMs, [&] { pausedArrow = s.row(row, 25, 25); });
  s.at(start + 1200 * kMs, [&] {
    downArrow = s.row(row, 25, 25);
    marker = s.row(4, 21, 21);
  });
  s.runUntil(start + 3 * kSecond);

  EXPECT_EQ(pausedArrow, "\x18");
  EXPECT_EQ(downArrow, "\x19");
  EXPECT_EQ(marker, "\x15") << "beside the RECEIVE panel while RIT is on";
  const std::size_t up = stepsBetween(s, start, start + 500 * kMs + 10 * kMs);
  const std::size_t down = stepsBetween(s, start + kSecond, start + 1500 * kMs + 10 * kMs);
  EXPECT_GT(up, 2u);
  EXPECT_GT(down, 2u);
  EXPECT_EQ(stepsBetween(s, start + 500 * kMs + 10 * kMs, start + kSecond), 0u) << "paused";
  EXPECT_EQ(stepsBetween(s, start + 1500 * kMs + 10 * kMs, start + 3 * kSecond), 0u) << "ended";
  EXPECT_EQ(s.w.radio.state().offset, 10 * (static_cast<int>(up) - static_cast<int>(down)));
  EXPECT_EQ(s.row(row, 25, 25), " ") << "the arrow is erased";
  EXPECT_EQ(s.row(4, 21, 21), " ") << "so is the marker";
}

// Up divides the pause between steps by four, Down multiplies it by four, Home
// puts it back to 0.12 s. The gap between two steps is the pause, or the
// line time of "ru;" (6.875 ms at 11 bits a character) when that is longer.
TEST(OffsetSweepTest, UpDownAndHomeChangeThePauseBetweenSteps) {
  struct Case {
    const char* keys;  // pressed while running
    Micros gap;
  };
  const Case cases[] = {
      {"", 120'000},         // 24000 passes of 5 us
      {"U", 30'000},         // 6000
      {"UU", 7'500},         // 1500
      {"UUU", lineTime(3)},  // 375 passes are 1.875 ms, less than the line needs
      {"UUUD", 7'500},       // back to 1500
      {"UUUDD", 30'000},     // 6000
      {"UUUDDD", 120'000},   // 24000
      {"D", 120'000},        // no slower than that
      {"UUH", 120'000},      // Home: the start again
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("keys ") + c.keys);
    OperatorSession s(withRit());
    s.press(kAtMainScreen, kRight);
    const std::string keys = c.keys;
    for (std::size_t i = 0; i < keys.size(); ++i) {
      const KeyPress key = keys[i] == 'U' ? kUp : keys[i] == 'D' ? kDown : kHome;
      s.press(kAtMainScreen + 100 * kMs + static_cast<Micros>(i) * 10 * kMs, key);
    }
    const Micros measured = kAtMainScreen + 400 * kMs;
    s.runUntil(measured + kSecond);
    std::vector<Micros> times = stepTimes(s);
    std::vector<Micros> later;
    for (Micros t : times) {
      if (t >= measured) later.push_back(t);
    }
    ASSERT_GE(later.size(), 3u);
    EXPECT_EQ(later[1] - later[0], c.gap);
    EXPECT_EQ(later[2] - later[1], c.gap);
  }
}

// Where the arrow and the offset figure stand, and the markers beside the
// panels that the offset acts on, in both display modes.
TEST(OffsetSweepTest, TheScreenShowsTheArrowTheFigureAndTheMarkers) {
  struct Case {
    const char* what;
    int displayMode;
    bool rit;
    bool xit;
    int channel;  // 90: a split channel lists four sources, and the line moves down
    int arrowRow, arrowColumn, figureRow, figureColumn;
    const char* markers;  // rows 4 and 8, column 21
  };
  const Case cases[] = {
      {"normal, RIT", 0, true, false, 0, 7, 25, 7, 36, "\x15 "},
      {"normal, XIT", 0, false, true, 0, 7, 25, 7, 36, " \x15"},
      {"normal, neither", 0, false, false, 0, 7, 25, 7, 36, "  "},
      {"normal, split channel", 0, true, false, 90, 8, 25, 8, 36, "\x15 "},
      {"full list, RIT", 1, true, false, 0, 4, 3, 4, 10, nullptr},
      {"full list, split channel", 1, true, false, 90, 5, 3, 5, 10, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sim::RadioState start = sim::defaultStartState();
    start.rit = c.rit;
    start.xit = c.xit;
    start.channel = c.channel;
    OperatorSession s(start);
    Micros begin = kAtMainScreen;
    if (c.displayMode == 1) {
      s.function(kAtMainScreen, 9);
      begin += kSecond;
    }
    s.press(begin, kRight);
    s.press(begin + 450 * kMs, kRight);  // pause after four steps
    std::string arrow, figure, markers, receive;
    s.at(begin + 700 * kMs, [&] {
      arrow = s.row(c.arrowRow, c.arrowColumn, c.arrowColumn);
      figure = s.row(c.figureRow, c.figureColumn, c.figureColumn + 4);
      markers = s.row(4, 21, 21) + s.row(8, 21, 21);
      receive = c.displayMode == 0 ? s.row(3, 5, 13) : s.row(7, 4, 12);
    });
    s.press(begin + 900 * kMs, kUp);  // end
    s.runUntil(begin + 2 * kSecond);
    EXPECT_EQ(arrow, "\x18");
    EXPECT_EQ(figure, " 0.04");
    if (c.markers != nullptr) {
      EXPECT_EQ(markers, c.markers);
    }
    EXPECT_EQ(receive, c.rit ? "14.195.04" : "14.195.00");
    EXPECT_EQ(s.row(c.arrowRow, c.arrowColumn, c.arrowColumn), " ");
  }
}

}  // namespace
}  // namespace quindle
