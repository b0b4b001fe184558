// Random replies of the right lengths through the report handling: whatever
// the radio sends, nothing crashes, a reply without the set's shape is refused
// with the error box, and every field that selects a table row stays inside
// its table.
#include <gtest/gtest.h>

#include <cctype>
#include <random>

#include "kit/test_world.h"
#include "link/information_report.h"
#include "ops/on_information_reply.h"
#include "program/program.h"

namespace quindle {
namespace {

// Answers each query with random characters of the reply's length. In one
// round in four the set answers garbage throughout, however often it is
// asked.
class RandomReplyPort : public SerialPort {
 public:
  explicit RandomReplyPort(unsigned seed) : random_(seed) {}
  bool open(char, std::string&) override { return open_ = true; }
  void close() override { open_ = false; }
  bool isOpen() const override { return open_; }
  bool write(std::string_view bytes) override {
    for (char c : bytes) {
      command_ += c;
      if (c != ';') continue;
      std::string head = command_.substr(0, 2);
      if (head == "if") buffer_ += reply(38, "IF");
      if (head == "fa" || head == "fb") buffer_ += reply(14, head == "fa" ? "FA" : "FB");
      if (head == "mr") buffer_ += reply(24, command_.substr(0, 6));
      command_.clear();
    }
    return true;
  }
  int available() override { return static_cast<int>(buffer_.size()); }
  std::string read(int count) override {
    std::string out = buffer_.substr(0, static_cast<std::size_t>(count));
    buffer_.erase(0, out.size());
    return out;
  }
  // A reply of random characters where the set sends letters and digits of
  // its own choosing, and anything at all in the other places; in a garbled
  // round it is random throughout and should be refused as garbled.
  std::string reply(std::size_t length, std::string prefix) {
    std::string text(length, ' ');
    for (char& c : text) c = static_cast<char>(random_() % 256);
    if (garbledRound_) {
      if (text[0] == 'I' && text[1] == 'F') text[0] = 'x';  // would be set aside as a report
      return text;
    }
    for (char& c : prefix) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    text.replace(0, prefix.size(), prefix);
    text.back() = ';';
    auto digits = [&](std::size_t first, std::size_t last, int range = 10) {
      for (std::size_t i = first; i <= last; ++i)
        text[i - 1] = static_cast<char>('0' + random_() % range);
    };
    if (length == 38) {
      digits(3, 13);
      text[18] = random_() % 2 ? '+' : '-';
      digits(20, 23);
      digits(27, 28);
      digits(30, 30, 7);
      digits(31, 31, 3);
      digits(33, 33, 2);
    } else if (length == 14) {
      digits(3, 13);
    } else {
      digits(7, 17);
      digits(18, 18, 7);
    }
    return text;
  }
  void feedReport() {
    garbledRound_ = random_() % 4 == 0;
    buffer_ += reply(38, "IF");
  }

 private:
  std::mt19937 random_;
  std::string command_;
  std::string buffer_;
  bool open_ = false;
  bool garbledRound_ = false;
};

TEST(InformationReplyFuzzTest, RandomRepliesNeverCrashOrLeaveATable) {
  RandomReplyPort port(20261222);
  testkit::TestWorld world(&port);
  // Garbage that lacks whole replies is waited for, on fake time.
  world.waiter.setTimeLimit(24 * 3600 * kMicrosPerSecond);
  Program& program = world.program;
  program.screen.colours = ColourSettings{7, 1, 2};
  deriveAccentColours(program.screen.colours);
  resetRigStatus(program.rig);
  std::string error;
  port.open('1', error);
  int accepted = 0;
  int refused = 0;
  for (int i = 0; i < 4000; ++i) {
    program.screen.displayMode = testkit::displayModeOf(i % 2);
    const int beeps = world.console.beeps;
    port.feedReport();
    world.keyboard.type(keys::character(keys::kEnter));  // answers an error box
    (void)testkit::withRadioAway(program, onInformationReply(program));
    world.events().discardKeys();
    const RigStatus& rig = program.rig;
    if (program.link.failed()) {
      // Replies that stayed garbled were refused with the error box; start-up
      // would clear the failure and begin again.
      ++refused;
      ASSERT_EQ(world.console.beeps, beeps + 3);
      program.link.clearFailure();
      program.link.discardInput();
    } else {
      ++accepted;
      ASSERT_EQ(world.console.beeps, beeps) << "no box for replies of the set's shape";
      ASSERT_EQ(program.screen.activePage, 0) << "the panels ended their off-screen update";
    }
    ASSERT_TRUE(functionOfDigit(wireDigit(rig.function)));
    ASSERT_GE(rig.memoryChannel, 0);
    ASSERT_LE(rig.memoryChannel, 99);
    ASSERT_TRUE(modeOfDigit(wireDigit(rig.report.mode)));
    for (int source = kSourceA; source <= kSourceRule; ++source) {
      ASSERT_EQ(sourceLineText(program.panels.lines, source).size(), 16u);
    }
    for (const SourceShown& shown : program.panels.lines.shown) {
      ASSERT_TRUE(modeOfDigit(wireDigit(shown.mode.value_or(Mode::none))));
    }
  }
  EXPECT_GT(accepted, 100);
  EXPECT_GT(refused, 100);
}

}  // namespace
}  // namespace quindle
