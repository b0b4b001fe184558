// The whole program with --reconnect against the simulated transceiver on
// the fake clock, with nobody at the keyboard: the error box tries the radio
// again by itself every 2 seconds, asking nothing but "if;", and the main
// screen comes back without a key when the radio answers; Esc still ends the
// program at once. At the idle main screen a radio heard nothing from for
// 10 s is asked "if;", so one switched off there is noticed too.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/startup.h"
#include "kit/radio_world.h"
#include "kit/session_keys.h"
#include "program/program.h"

namespace quindle {
namespace {

using testkit::cellsText;
using testkit::RadioWorld;
using testkit::WorldStalled;

// A row of the box's inside, 23 columns.
std::string padded(std::string text) {
  text.resize(23, ' ');
  return text;
}

struct Unattended {
  explicit Unattended(bool reconnect = true) {
    w.writeFiles();
    w.program.core.reconnect = reconnect;
  }
  void at(Micros time, std::function<void()> action) {
    w.world.actions.at(time, std::move(action));
  }
  std::string shown(int row, int first, int last) {
    return cellsText(w.world.shownPage(), row, first, last);
  }
  // The commands the radio heard from `from` until `until`, with their times.
  std::vector<sim::HeardCommand> heard(Micros from, Micros until) const {
    std::vector<sim::HeardCommand> found;
    for (const sim::HeardCommand& c : w.radio.log()) {
      if (c.at >= from && c.at < until) found.push_back(c);
    }
    return found;
  }

  RadioWorld w;
};

TEST(ReconnectTest, TheBoxTriesEveryTwoSecondsAndTheMainScreenComesBackWithoutAKey) {
  struct Case {
    const char* what;
    std::function<void(Unattended&)> away;  // at 3 s
    std::function<void(Unattended&)> back;  // at 12 s
    Micros boxAt;                           // the box is up, no try yet
    Micros triedAt;                         // after a try
    const char* firstDetail;                // on the box before any try
    const char* triedDetail;                // what the tries find
    int triesHeard;                         // "if;" the radio heard from boxAt until it is back
    int opens;                              // tries from boxAt until the radio is back
  };
  const Case cases[] = {
      // Found out by the next question: the radio's last report brings it.
      {"the radio switched off",
       [](Unattended& u) {
         u.w.radio.receive("FA00014196000;", u.w.clock.now());
         u.w.radio.setSilent(true);
       },
       [](Unattended& u) { u.w.radio.setSilent(false); }, 7 * kSecond, 9 * kSecond, "no answer",
       "no answer", 2, 2},
      {"the adapter pulled",
       [](Unattended& u) {
         u.w.port.hangUp();
         u.w.port.failOpen = true;
       },
       [](Unattended& u) { u.w.port.failOpen = false; }, 4 * kSecond, 6 * kSecond,
       "port disconnected", "not found", 0, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Unattended u;
    const Micros back = 12 * kSecond;
    std::string mainScreenFirst;
    u.at(2 * kSecond, [&] { mainScreenFirst = u.shown(2, 23, 41); });
    u.at(3 * kSecond, [&] { c.away(u); });
    std::string title;
    std::string retrying;
    std::string detailBefore;
    std::string detailAfter;
    int opensAtBox = 0;
    int opensAtBack = 0;
    u.at(c.boxAt, [&] {
      title = u.shown(4, 33, 49);
      retrying = u.shown(9, 31, 52);
      detailBefore = u.shown(14, 30, 52);
      opensAtBox = u.w.port.opens;
    });
    u.at(c.triedAt, [&] { detailAfter = u.shown(14, 30, 52); });
    u.at(back, [&] {
      opensAtBack = u.w.port.opens;
      c.back(u);
    });
    std::string mainScreenAfter;
    u.at(back + 3 * kSecond, [&] { mainScreenAfter = u.shown(2, 23, 41); });
    u.w.world.waiter.setTimeLimit(back + 4 * kSecond);
    EXPECT_THROW(runProgram(u.w.program), WorldStalled);

    EXPECT_EQ(mainScreenFirst, "TR 14.195.00 USB VA") << "the first start needs no key either";
    EXPECT_EQ(title, "I/O ERROR: COMM 1");
    EXPECT_EQ(retrying, "Trying again every 2 s");
    EXPECT_EQ(detailBefore, padded(c.firstDetail));
    EXPECT_EQ(detailAfter, padded(c.triedDetail));
    EXPECT_EQ(mainScreenAfter.substr(0, 3), "TR ") << "the main screen again, without a key";
    EXPECT_TRUE(u.w.world.keyboard.empty());

    // While away the radio heard nothing but the tries' "if;", 2 s apart.
    const std::vector<sim::HeardCommand> whileAway = u.heard(c.boxAt, back);
    EXPECT_EQ(static_cast<int>(whileAway.size()), c.triesHeard);
    for (std::size_t i = 0; i < whileAway.size(); ++i) {
      EXPECT_EQ(whileAway[i].text, "if;");
      if (i > 0) {
        EXPECT_EQ(whileAway[i].at - whileAway[i - 1].at, 2 * kSecond);
      }
    }
    EXPECT_EQ(opensAtBack - opensAtBox, c.opens);
  }
}

TEST(ReconnectTest, EscDuringTheTriesEndsTheProgramAtOnceAndSendsNothing) {
  for (Micros esc : {4 * kSecond, 5 * kSecond + kSecond / 2}) {  // between tries; in one
    SCOPED_TRACE(esc);
    Unattended u;
    u.w.radio.setSilent(true);
    u.w.world.keyboard.type(keys::character(keys::kEsc), esc);
    u.w.world.waiter.setTimeLimit(30 * kSecond);
    EXPECT_EQ(runProgram(u.w.program), 1);
    EXPECT_EQ(u.w.clock.now(), esc);
    EXPECT_EQ(u.heard(esc, kNoDeadline).size(), 0u);
    EXPECT_FALSE(u.w.port.isOpen());
    EXPECT_EQ(cellsText(u.w.world.shownPage(), 9, 1, 80), std::string(80, ' '));
  }
}

// Startup's last reply has come by 1 s; from then on the main screen is
// idle, with nothing asked of the radio unless the program asks it.
TEST(ReconnectTest, ARadioThatFallsSilentAtTheIdleMainScreenIsAskedAndTheBoxComesByItself) {
  struct Case {
    const char* what;
    std::function<void(sim::Ts440&, bool)> away;  // true at 3 s, false at 20 s
    const char* detail;
    std::size_t asked;  // how often the question that found it out was asked
  };
  const Case cases[] = {
      {"switched off", [](sim::Ts440& r, bool away) { r.setSilent(away); }, "no answer", 1},
      {"answering garbled", [](sim::Ts440& r, bool away) { r.setGarble(away); }, "garbled reply",
       5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Unattended u;
    const Micros away = 3 * kSecond;
    const Micros back = 20 * kSecond;
    u.at(away, [&] { c.away(u.w.radio, true); });
    std::string title;
    std::string detail;
    bool awayWhileBoxUp = false;
    // Heard nothing from since before 1 s: asked by 11 s, the box 3 s later.
    u.at(14 * kSecond, [&] {
      title = u.shown(4, 33, 49);
      detail = u.shown(14, 30, 52);
      awayWhileBoxUp = u.w.program.core.radioAway;
    });
    u.at(back, [&] { c.away(u.w.radio, false); });
    std::string mainScreenAfter;
    bool awayAfter = true;
    u.at(back + 3 * kSecond, [&] {
      mainScreenAfter = u.shown(2, 23, 41);
      awayAfter = u.w.program.core.radioAway;
    });
    u.w.world.waiter.setTimeLimit(back + 4 * kSecond);
    EXPECT_THROW(runProgram(u.w.program), WorldStalled);

    EXPECT_EQ(title, "I/O ERROR: COMM 1");
    EXPECT_EQ(detail, padded(c.detail));
    EXPECT_TRUE(awayWhileBoxUp) << "the rig-control port says the radio is away";
    EXPECT_EQ(mainScreenAfter, "TR 14.195.00 USB VA") << "the main screen again, without a key";
    EXPECT_FALSE(awayAfter);

    // The question that found it out (asked again while the answers came
    // garbled), then the box's tries, 2 s apart.
    const std::vector<sim::HeardCommand> whileAway = u.heard(away, back);
    ASSERT_GE(whileAway.size(), c.asked + 2);
    EXPECT_GE(whileAway[0].at, 10 * kSecond);
    EXPECT_LT(whileAway[c.asked - 1].at, 12 * kSecond);
    for (std::size_t i = 0; i < whileAway.size(); ++i) {
      EXPECT_EQ(whileAway[i].text, "if;");
      if (i > c.asked) {
        EXPECT_EQ(whileAway[i].at - whileAway[i - 1].at, 2 * kSecond);
      }
    }
  }
}

// A live radio at the idle main screen: one "if;" per 10 s of silence with
// --reconnect, and nothing more when its answer is the last report again;
// none while its reports keep coming; none at all without the option.
TEST(ReconnectTest, TheIdleMainScreenAsksOnlyARadioSilentForTenSeconds) {
  struct Case {
    const char* what;
    bool reconnect;
    Micros reportsEvery;  // 0 for a quiet radio
    int questions;        // "if;" heard from 2 s to 36 s
  };
  const Case cases[] = {
      {"quiet, with the option", true, 0, 3},
      {"reporting every 4 s, with the option", true, 4 * kSecond, 0},
      {"quiet, without the option", false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Unattended u(c.reconnect);
    u.w.world.keyboard.type(keys::character(' '), kSecond);  // the prompt without the option
    u.at(kSecond, [&] { u.w.radio.setUnsolicited(c.reportsEvery); });
    u.w.world.waiter.setTimeLimit(36 * kSecond);
    EXPECT_THROW(runProgram(u.w.program), WorldStalled);

    const std::vector<sim::HeardCommand> idle = u.heard(2 * kSecond, 36 * kSecond);
    std::vector<Micros> questions;
    for (const sim::HeardCommand& h : idle) {
      if (h.text == "if;") questions.push_back(h.at);
    }
    EXPECT_EQ(static_cast<int>(questions.size()), c.questions);
    for (std::size_t i = 1; i < questions.size(); ++i) {
      // 10 s after the answer before, which takes a tenth of a second.
      EXPECT_GE(questions[i] - questions[i - 1], 10 * kSecond);
      EXPECT_LT(questions[i] - questions[i - 1], 10 * kSecond + kSecond / 5);
    }
    if (c.reportsEvery > 0) {
      EXPECT_GE(idle.size(), 8u * 3u) << "each report taken in, with its three questions";
    } else {
      EXPECT_EQ(idle.size(), questions.size()) << "the same report again needs nothing more";
    }
  }
}

// The radio moved while its report went missing: the answer to the question
// differs from the last report and is taken in as one, so the screen follows.
TEST(ReconnectTest, AnAnswerThatDiffersFromTheLastReportIsTakenInAsOne) {
  Unattended u;
  u.at(3 * kSecond, [&] {
    sim::RadioState moved = u.w.radio.state();
    moved.vfo[0].frequency = 7'100'000;
    u.w.radio.setState(moved);
  });
  std::string before;
  u.at(9 * kSecond, [&] { before = u.shown(2, 23, 41); });
  std::string after;
  u.at(12 * kSecond, [&] { after = u.shown(2, 23, 41); });
  u.w.world.waiter.setTimeLimit(13 * kSecond);
  EXPECT_THROW(runProgram(u.w.program), WorldStalled);

  EXPECT_EQ(before, "TR 14.195.00 USB VA");
  EXPECT_EQ(after, "TR  7.100.00 USB VA");
  std::vector<std::string> heard;
  for (const sim::HeardCommand& h : u.heard(3 * kSecond, 13 * kSecond)) heard.push_back(h.text);
  EXPECT_EQ(heard, (std::vector<std::string>{"if;", "fa;", "fb;", "mr0000;"}));
}

// Without --reconnect the box waits for the operator and asks nothing.
TEST(ReconnectTest, WithoutTheOptionTheBoxWaitsForAKey) {
  RadioWorld w;
  w.writeFiles();
  w.radio.setSilent(true);
  std::string retryRow;
  w.world.actions.at(10 * kSecond, [&] { retryRow = cellsText(w.world.shownPage(), 9, 31, 52); });
  w.world.waiter.setTimeLimit(30 * kSecond);
  EXPECT_THROW(runProgram(w.program), WorldStalled);
  EXPECT_EQ(retryRow, std::string(22, ' '));
  EXPECT_EQ(w.heard(), (std::vector<std::string>{"if;", "if;"})) << "start-up's own two";
  EXPECT_EQ(w.port.opens, 1);
}

}  // namespace
}  // namespace quindle
