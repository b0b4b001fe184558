// The whole program in-process against the simulated transceiver: keys,
// automatic information, Shell, Display and Quit.
#include "core/main_loop.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/startup.h"
#include "kit/operator_session.h"
#include "kit/radio_world.h"
#include "kit/session_keys.h"
#include "program/program.h"

namespace quindle {
namespace {

using testkit::RadioWorld;
using testkit::WorldStalled;

struct MainLoopTest : ::testing::Test {
  RadioWorld w;
  Program& program = w.program;

  void SetUp() override {
    w.writeFiles();
    w.world.keyboard.type(keys::character(' '), kSecond);  // answers the start-up prompt
  }
  // Runs the program until fake time `end`, then stops it where it waits.
  void runUntil(Micros end) {
    w.world.waiter.setTimeLimit(end);
    EXPECT_THROW(runProgram(program), WorldStalled);
  }
  void at(Micros time, std::function<void()> action) {
    w.world.actions.at(time, std::move(action));
  }
  void press(Micros time, KeyPress key) { w.world.keyboard.type(key, time); }
  // The radio's front panel: a command as its knobs and buttons would give.
  void onRadio(Micros time, const std::string& command) {
    at(time, [this, command] { w.radio.receive(command, w.clock.now()); });
  }
  std::string row(int r, int first, int last) {
    return testkit::cellsText(w.world.shownPage(), r, first, last);
  }
  // How often the radio heard `command` between two fake times.
  long heardBetween(const std::string& command, Micros from, Micros to) {
    return std::count_if(
        w.radio.log().begin(), w.radio.log().end(),
        [&](const sim::HeardCommand& c) { return c.text == command && c.at >= from && c.at < to; });
  }
};

TEST_F(MainLoopTest, FrequencyTurnedOnTheRadioReachesThePanels) {
  onRadio(5 * kSecond, "FA00014205000;");
  std::string before;
  at(4 * kSecond, [&] { before = row(2, 23, 41); });
  runUntil(7 * kSecond);
  EXPECT_EQ(before, "TR 14.195.00 USB VA");
  EXPECT_EQ(row(2, 23, 41), "TR 14.205.00 USB VA");
  EXPECT_EQ(row(3, 5, 17), "14.205.00 USB") << "RECEIVE panel";
  EXPECT_EQ(heardBetween("ai1;", 0, 7 * kSecond), 1);
}

TEST_F(MainLoopTest, KeysWaitWhileTransmittingAndRunOnceAfter) {
  onRadio(3 * kSecond, "TX;");
  press(4 * kSecond, keys::function(1));
  press(4 * kSecond + 100'000, keys::function(1));
  onRadio(6 * kSecond, "RX;");
  runUntil(9 * kSecond);
  // The F1 stand-in opens an operation, which switches automatic information off.
  EXPECT_EQ(heardBetween("ai0;", 0, 6 * kSecond), 0) << "nothing ran while transmitting";
  EXPECT_EQ(heardBetween("ai0;", 6 * kSecond, 9 * kSecond), 1) << "the press ran once after";
}

TEST_F(MainLoopTest, FullListDisplayModeDiscardsFilesScanAndPageUp) {
  press(3 * kSecond, keys::function(9));
  press(4 * kSecond, keys::function(6));
  press(4 * kSecond + 100'000, keys::function(7));
  press(4 * kSecond + 200'000, keys::extended(keys::kScanPgUp));
  runUntil(6 * kSecond);
  EXPECT_EQ(program.screen.displayMode, DisplayMode::fullList);
  EXPECT_EQ(heardBetween("ai0;", 3 * kSecond, 6 * kSecond), 1) << "only Display's own";
  EXPECT_EQ(row(25, 40, 44), "6)n/a");
  EXPECT_EQ(row(9, 1, 5), "Time:");
}

TEST_F(MainLoopTest, DisplayKeySwitchesBackToTheNormalScreen) {
  press(3 * kSecond, keys::function(9));
  press(4 * kSecond, keys::function(9));
  runUntil(6 * kSecond);
  EXPECT_EQ(program.screen.displayMode, DisplayMode::normal);
  EXPECT_EQ(row(2, 8, 14), "RECEIVE");
  EXPECT_EQ(row(2, 23, 41), "TR 14.195.00 USB VA") << "the panels came back with the next report";
  EXPECT_EQ(row(25, 40, 46), "6)Files");
}

TEST_F(MainLoopTest, MemoryFileNameIsCentredOnRowTen) {
  const struct {
    const char* base;
    int column;
  } cases[] = {{"ABCDE   ", 17}, {"ABCDEFGH", 16}};
  for (const auto& c : cases) {
    RadioWorld fresh;
    std::string config = std::string("1") + c.base + "        1721";
    fresh.world.directory.write("quindle.def", config);
    std::string base = c.base;
    fresh.world.directory.write(base.substr(0, base.find(' ')) + ".MRY",
                                testkit::emptyMemoryFile());
    fresh.world.keyboard.type(keys::character(' '), kSecond);
    fresh.world.waiter.setTimeLimit(3 * kSecond);
    EXPECT_THROW(runProgram(fresh.program), WorldStalled);
    std::string name = fresh.program.core.memoryFileName;
    EXPECT_EQ(testkit::cellsText(fresh.world.shownPage(), 10, c.column,
                                 c.column + static_cast<int>(name.size()) - 1),
              name);
    EXPECT_EQ(testkit::cellsText(fresh.world.shownPage(), 10, 15, 15), "\xBA");
  }
}

TEST_F(MainLoopTest, ClockAdvancesOnceASecondWhileIdle) {
  std::vector<std::string> times;
  for (int s = 3; s <= 6; ++s) {
    at(s * kSecond + 500'000, [&] { times.push_back(row(10, 7, 14)); });
  }
  runUntil(7 * kSecond);
  EXPECT_EQ(times, (std::vector<std::string>{"10:30:03", "10:30:04", "10:30:05", "10:30:06"}));
  EXPECT_EQ(row(10, 34, 41), "12-22-26");
}

TEST_F(MainLoopTest, ShellRestartsTheProgramOnceThenWorksNormally) {
  w.world.directory.write("quindle.def", "1DEMO    ls -l   1721");
  press(3 * kSecond, keys::function(8));
  press(6 * kSecond, keys::character(' '));  // the prompt after the restart
  runUntil(9 * kSecond);
  EXPECT_EQ(w.world.shell.commands, std::vector<std::string>{"ls -l"});
  EXPECT_EQ(w.world.console.suspends, 1);
  EXPECT_EQ(w.world.console.resumes, 1);
  EXPECT_EQ(w.port.opens, 2) << "one restart";
  EXPECT_EQ(heardBetween("ai1;", 3 * kSecond, 9 * kSecond), 1) << "automatic information again";
  EXPECT_EQ(row(2, 23, 41), "TR 14.195.00 USB VA");
}

// Shell and Quit pressed together run in one pass, Shell first: the shell
// runs, and then the program ends instead of starting again.
TEST_F(MainLoopTest, QuitPressedWithShellEndsTheProgramAfterTheShell) {
  w.world.directory.write("quindle.def", "1DEMO    ls -l   1721");
  press(3 * kSecond, keys::function(8));
  press(3 * kSecond, keys::function(10));
  w.world.waiter.setTimeLimit(9 * kSecond);
  EXPECT_EQ(runProgram(program), 0);
  EXPECT_EQ(w.world.shell.commands, std::vector<std::string>{"ls -l"});
  EXPECT_EQ(w.port.opens, 1) << "no restart";
  std::vector<std::string> heard = w.heard();
  ASSERT_GE(heard.size(), 2u);
  EXPECT_EQ(heard[heard.size() - 2], "ai0;");
  EXPECT_EQ(heard.back(), "rx;");
}

TEST_F(MainLoopTest, QuitSendsAutomaticInformationOffThenReceiveAndEnds) {
  press(3 * kSecond, keys::function(10));
  EXPECT_EQ(runProgram(program), 0);
  std::vector<std::string> heard = w.heard();
  ASSERT_GE(heard.size(), 2u);
  EXPECT_EQ(heard[heard.size() - 2], "ai0;");
  EXPECT_EQ(heard.back(), "rx;");
  EXPECT_FALSE(w.port.isOpen());
}

// Where a desktop keeps F1 or F10 to itself, the digits of the soft-key line
// stand in for the function keys on the main screen, in both layouts as the
// function keys act there; inside a menu they are typed text.
TEST(MainLoopDigitsTest, DigitsOnTheMainScreenDoWhatTheFunctionKeysDo) {
  struct Case {
    const char* what;
    const char* typed;  // a key every 300 ms from the main screen on
    int row;
    int first;
    const char* shown;
  };
  const Case cases[] = {
      {"1: Select", "1", 13, 5, "Source Selection"},
      {"2: Freq", "2", 13, 5, "Source Frequency"},
      {"9: the full list", "9", 25, 40, "6)n/a"},
      {"the full list, 1: Select's prompt on row 25", "91", 25, 4, "Source (ABM##SQ):"},
      {"the full list, 6 and 7: nothing", "967", 25, 40, "6)n/a"},
      {"9 twice: the normal display again", "99", 2, 8, "RECEIVE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OperatorSession s;
    Micros t = kAtMainScreen;
    for (const char* k = c.typed; *k != '\0'; ++k, t += 300 * kMs) s.type(t, std::string(1, *k));
    s.runUntil(t + kSecond);
    const std::string shown = c.shown;
    EXPECT_EQ(s.row(c.row, c.first, c.first + static_cast<int>(shown.size()) - 1), shown);
  }
}

TEST(MainLoopDigitsTest, DigitsInsideAMenuAreTypedText) {
  OperatorSession s;
  s.type(kAtMainScreen, "1");
  s.type(kAtMainScreen + kSecond / 2, "12\r");  // channel 12, not Select and Freq
  s.runUntil(kAtMainScreen + 2 * kSecond);
  EXPECT_EQ(s.operationCommands(), (Commands{"MC012;", "fn2;"}));
  EXPECT_EQ(s.row(25, 1, 8), "1)Select") << "no Freq menu after it";
}

// The operation that ended turned the keys off; a key pressed at once after
// it (its command and the set's confirmation take some 60 ms), before the
// radio's next report, finds them bound again.
TEST(MainLoopDigitsTest, AKeyPressedRightAfterAnOperationIsTaken) {
  const KeyPress presses[] = {keys::function(1), keys::character('1')};
  for (const KeyPress& press : presses) {
    SCOPED_TRACE(press.extended() ? "F1" : "1");
    OperatorSession s;
    s.function(kAtMainScreen, 2);
    s.type(kAtMainScreen + kSecond / 10, "A");
    s.type(kAtMainScreen + kSecond / 5, "7.05\r");
    s.press(kAtMainScreen + kSecond / 5 + 100 * kMs, press);
    s.runUntil(kAtMainScreen + 2 * kSecond);
    EXPECT_EQ(s.row(13, 5, 20), "Source Selection");
  }
}

TEST(MainLoopDigitsTest, ZeroQuits) {
  OperatorSession s;
  s.type(kAtMainScreen, "0");
  s.w.world.waiter.setTimeLimit(kAtMainScreen + 2 * kSecond);
  EXPECT_EQ(runProgram(s.program), 0);
  const std::vector<std::string> heard = s.w.heard();
  ASSERT_GE(heard.size(), 2u);
  EXPECT_EQ(heard.back(), "rx;");
}

// The first main screen of a run is drawn on a page blanked in the normal
// colours, whatever colours the start-up prompt before it used: with the
// reverse-video display type the prompt's colours would otherwise be the
// background of the whole screen.
TEST(MainScreenColoursTest, BlankCellsHaveTheNormalColoursInEveryDisplayType) {
  for (char displayType : {'0', '1', '2'}) {
    SCOPED_TRACE(testing::Message() << "display type " << displayType);
    RadioWorld w;
    w.writeFiles();
    w.world.directory.write("quindle.def", std::string("1DEMO            17") + displayType + "1");
    w.world.keyboard.type(keys::character(' '), kSecond);
    w.world.waiter.setTimeLimit(3 * kSecond);
    EXPECT_THROW(runProgram(w.program), WorldStalled);
    const Page& page = w.world.shownPage();
    for (auto [row, column] : {std::pair{13, 2}, std::pair{3, 2}}) {
      const Cell& cell = page[static_cast<std::size_t>(cellIndex(row, column))];
      EXPECT_EQ(cell.glyph, ' ') << row << "," << column;
      EXPECT_EQ(cell.foreground, 7) << row << "," << column;
      EXPECT_EQ(cell.background, 1) << row << "," << column;
    }
  }
}

}  // namespace
}  // namespace quindle
