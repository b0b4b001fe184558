// The whole program against the simulated transceiver with the keyboard's
// input ending (a terminal that goes away) wherever the program waits: it
// ends at once, as Quit ends it, instead of waiting or spinning.
#include <gtest/gtest.h>

#include <functional>

#include "core/startup.h"
#include "kit/radio_world.h"
#include "kit/session_keys.h"
#include "program/program.h"

namespace quindle {
namespace {

using testkit::RadioWorld;

bool blank(const Page& page) {
  for (const Cell& cell : page) {
    if (cell.glyph != ' ') return false;
  }
  return true;
}

std::string pageText(const Page& page) {
  std::string text;
  for (int row = 1; row <= kScreenRows; ++row) text += testkit::rowText(page, row) + "\n";
  return text;
}

struct WaitingPointCase {
  const char* where;
  std::function<void(RadioWorld&)> prepare;
  Micros closesAt;
  // Shown just before the input ends, so the program waits where the case
  // says; null for nothing in particular.
  const char* shownBefore;
  bool radioHearsTheEnd;  // "ai0;" then "rx;" last on the wire
  std::function<void(RadioWorld&)> check;
  // Commands the program still sends after the end, before its last words,
  // each waiting for the line to take the one before it (a key that ran as
  // the input ended): the only time that passes then is the line's.
  std::vector<std::string> sentAfterTheEnd = {};
};

TEST(ClosedTerminalTest, InputEndingAtEachWaitingPointEndsTheProgramAtOnce) {
  auto silent = [](RadioWorld& w) { w.radio.setSilent(true); };
  auto started = [](RadioWorld& w) { w.world.keyboard.type(keys::character(' '), kSecond); };
  const WaitingPointCase cases[] = {
      {"the pause after the first question", [](RadioWorld&) {}, 100'000,
       "Computer control for the Kenwood TS-440S", true, nullptr},
      {"an exchange with a radio that does not answer", silent, 2 * kSecond, nullptr, true,
       nullptr},
      {"the communication-error box", silent, 5 * kSecond, "I/O ERROR", true, nullptr},
      {"the key prompt after start-up", [](RadioWorld&) {}, 3 * kSecond,
       "Press any key to continue to run", true, nullptr},
      {"the idle main screen", started, 5 * kSecond, "RECEIVE", true, nullptr},
      {"the idle main screen, with a key typed as the input ends",
       [](RadioWorld& w) {
         w.world.keyboard.type(keys::character(' '), kSecond);
         w.world.keyboard.type(keys::function(9), 5 * kSecond);
       },
       5 * kSecond,
       "RECEIVE",
       true,
       [](RadioWorld& w) {
         EXPECT_EQ(w.program.screen.displayMode, DisplayMode::fullList) << "the key still ran";
       },
       {"ai0;", "ai1;"}},
      {"the message about unusable files",
       [](RadioWorld& w) { w.world.directory.write("quindle.def", "short"); }, kSecond,
       "will not run until", false, nullptr},
  };
  for (const WaitingPointCase& c : cases) {
    SCOPED_TRACE(c.where);
    RadioWorld w;
    w.writeFiles();
    c.prepare(w);
    w.world.keyboard.closeAt(c.closesAt);
    long waitsToTheEnd = -1;
    std::size_t writtenToTheEnd = 0;
    std::string shown;
    w.world.actions.at(c.closesAt, [&] {
      waitsToTheEnd = w.world.waiter.waits();
      writtenToTheEnd = w.port.written.size();
      shown = pageText(w.world.console.shown);
    });

    EXPECT_EQ(runProgram(w.program), 0);

    Micros lineTimeAfterTheEnd = 0;
    std::string sentAfterTheEnd;
    for (const std::string& command : c.sentAfterTheEnd) {
      lineTimeAfterTheEnd += lineTime(command.size());
      sentAfterTheEnd += command;
    }
    EXPECT_EQ(w.clock.now(), c.closesAt + lineTimeAfterTheEnd)
        << "no time passed after the end but the line's";
    EXPECT_EQ(w.world.waiter.waits(), waitsToTheEnd + static_cast<long>(c.sentAfterTheEnd.size()))
        << "no wait after the end but one for the line before each further command";
    if (c.radioHearsTheEnd) {
      EXPECT_EQ(w.port.written.substr(writtenToTheEnd), sentAfterTheEnd + "ai0;rx;");
    }
    if (c.shownBefore != nullptr) {
      EXPECT_NE(shown.find(c.shownBefore), std::string::npos) << shown;
    }
    std::vector<std::string> heard = w.heard();
    if (c.radioHearsTheEnd) {
      ASSERT_GE(heard.size(), 2u);
      EXPECT_EQ(heard[heard.size() - 2], "ai0;");
      EXPECT_EQ(heard.back(), "rx;");
    } else {
      EXPECT_TRUE(heard.empty());
    }
    EXPECT_FALSE(w.port.isOpen());
    EXPECT_TRUE(blank(w.world.console.shown)) << "the screen is left cleared";
    if (c.check) c.check(w);
  }
}

}  // namespace
}  // namespace quindle
