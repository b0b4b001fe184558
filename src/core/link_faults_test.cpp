// The whole program against a radio whose replies come garbled, field by
// field: a reply without the set's shape is a failed exchange with the error
// box, and no command is ever built from it.
#include <gtest/gtest.h>

#include "core/startup.h"
#include "kit/radio_world.h"
#include "kit/session_keys.h"
#include "program/program.h"

namespace quindle {
namespace {

using testkit::RadioWorld;
using testkit::WorldStalled;

// Replaces characters `first`-`last` (from 1) of every reply that starts with
// `prefix` by '_' on the way from the radio.
class GarblingPort : public SerialPort, public testkit::EventSource {
 public:
  GarblingPort(testkit::SimulatedSerialPort& line, std::string prefix, int first, int last)
      : line_(line), prefix_(std::move(prefix)), first_(first), last_(last) {}
  bool open(char digit, std::string& error) override {
    pending_.clear();
    ready_.clear();
    return line_.open(digit, error);
  }
  void close() override { line_.close(); }
  bool isOpen() const override { return line_.isOpen(); }
  bool write(std::string_view bytes) override { return line_.write(bytes); }
  int available() override {
    move();
    return static_cast<int>(ready_.size());
  }
  std::string read(int count) override {
    move();
    std::string out = ready_.substr(0, static_cast<std::size_t>(count));
    ready_.erase(0, out.size());
    return out;
  }
  Micros nextEventTime() override { return line_.nextEventTime(); }

 private:
  // Replies are told apart by their first letters: only the one wanted is
  // held back until it is complete, then garbled.
  void move() {
    pending_ += line_.read(line_.available());
    const std::size_t length = prefix_ == "IF" ? 38 : prefix_ == "MR" ? 24 : 14;
    while (!pending_.empty()) {
      if (pending_.compare(0, std::min(pending_.size(), prefix_.size()), prefix_, 0,
                           std::min(pending_.size(), prefix_.size())) != 0) {
        ready_ += pending_[0];
        pending_.erase(0, 1);
        continue;
      }
      if (pending_.size() < length) return;
      for (int p = first_; p <= last_; ++p) pending_[static_cast<std::size_t>(p - 1)] = '_';
      ready_ += pending_.substr(0, length);
      pending_.erase(0, length);
    }
  }
  testkit::SimulatedSerialPort& line_;
  std::string prefix_;
  int first_;
  int last_;
  std::string pending_;
  std::string ready_;
};

TEST(LinkFaultsTest, AReplyGarbledInAnyFieldIsRefusedAndNothingIsBuiltFromIt) {
  struct Case {
    const char* field;
    const char* prefix;
    int first;
    int last;
  };
  const Case cases[] = {
      {"report frequency", "IF", 3, 13}, {"report offset", "IF", 20, 23},
      {"report channel", "IF", 27, 28},  {"report mode", "IF", 30, 30},
      {"report function", "IF", 31, 31}, {"report split", "IF", 33, 33},
      {"VFO A frequency", "FA", 3, 13},  {"memory frequency", "MR", 7, 17},
      {"memory mode", "MR", 18, 18},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    RadioWorld w;
    GarblingPort port(w.port, c.prefix, c.first, c.last);
    testkit::TestWorld world(&port, &w.clock);
    world.waiter.addSource(&port);
    world.directory.write("quindle.def", "1DEMO            1721");
    world.directory.write("DEMO.MRY", testkit::emptyMemoryFile());
    world.keyboard.type(keys::character(' '), kSecond);  // the start-up prompt
    // A change on the radio brings a report, and with it the queries.
    world.actions.at(3 * kSecond, [&] { w.radio.receive("FA00014205000;", w.clock.now()); });
    world.waiter.setTimeLimit(6 * kSecond);
    EXPECT_THROW(runProgram(world.program), WorldStalled);

    EXPECT_EQ(testkit::cellsText(world.shownPage(), 4, 33, 49), "I/O ERROR: COMM 1");
    EXPECT_EQ(testkit::cellsText(world.shownPage(), 14, 30, 42), "garbled reply");
    for (const sim::HeardCommand& heard : w.radio.log()) {
      EXPECT_EQ(heard.text.find('_'), std::string::npos) << heard.text;
    }
  }
}

// The adapter pulled while the program idles at the main screen: the box
// comes at once, not with the next exchange; Enter starts again and keeps
// asking while the radio is away, and finds it when it is back.
TEST(LinkFaultsTest, APortThatGoesAwayIsNoticedAtOnceAndFoundAgain) {
  RadioWorld w;
  w.writeFiles();
  testkit::ScriptedKeyboard& keyboard = w.world.keyboard;
  keyboard.type(keys::character(' '), kSecond);  // the start-up prompt
  auto at = [&](Micros time, std::function<void()> action) {
    w.world.actions.at(time, std::move(action));
  };
  std::string boxAfterHangUp;
  std::string reasonAfterHangUp;
  std::string reasonWhileAway;
  std::string mainScreenAfter;
  at(3 * kSecond, [&] {
    w.port.hangUp();
    w.port.failOpen = true;  // and it stays away for a while
  });
  at(3 * kSecond + kSecond / 2, [&] {
    boxAfterHangUp = testkit::cellsText(w.world.shownPage(), 4, 33, 49);
    reasonAfterHangUp = testkit::cellsText(w.world.shownPage(), 14, 30, 46);
  });
  keyboard.type(keys::character(keys::kEnter), 4 * kSecond);
  at(4 * kSecond + kSecond / 2,
     [&] { reasonWhileAway = testkit::cellsText(w.world.shownPage(), 14, 30, 38); });
  at(5 * kSecond, [&] { w.port.failOpen = false; });
  keyboard.type(keys::character(keys::kEnter), 6 * kSecond);
  keyboard.type(keys::character(' '), 8 * kSecond);  // the prompt of the new start
  at(9 * kSecond, [&] { mainScreenAfter = testkit::cellsText(w.world.shownPage(), 2, 23, 41); });
  w.world.waiter.setTimeLimit(10 * kSecond);
  EXPECT_THROW(runProgram(w.program), WorldStalled);

  EXPECT_EQ(boxAfterHangUp, "I/O ERROR: COMM 1");
  EXPECT_EQ(reasonAfterHangUp, "port disconnected");
  EXPECT_EQ(reasonWhileAway, "not found");
  EXPECT_EQ(mainScreenAfter, "TR 14.195.00 USB VA") << "the radio found again";
  EXPECT_GE(w.port.opens, 3);
}

}  // namespace
}  // namespace quindle
