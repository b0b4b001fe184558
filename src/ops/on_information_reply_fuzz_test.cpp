// Random replies of the right lengths through the report handling: whatever
// the radio sends, nothing crashes and every field that selects a table row
// stays inside its table.
#include <gtest/gtest.h>

#include <random>

#include "kit/test_world.h"
#include "link/information_report.h"
#include "ops/on_information_reply.h"
#include "program/program.h"

namespace quindle {
namespace {

// Answers each query with random characters of the reply's length.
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
      if (head == "fa" || head == "fb") buffer_ += reply(14, head == "fa" ? "FA" : "FB");
      if (head == "mr") buffer_ += reply(24, "MR");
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
  // A report of random characters (a reply that starts "IF" is one, so
  // random replies must not start so or they would be set aside).
  std::string reply(std::size_t length, const char* prefix) {
    std::string text(length, ' ');
    for (char& c : text) {
      c = random_() % 2 ? static_cast<char>('0' + random_() % 10)
                        : static_cast<char>(random_() % 256);
    }
    if (random_() % 8 != 0 || (text[0] == 'I' && text[1] == 'F')) text.replace(0, 2, prefix);
    return text;
  }
  void feedReport() { buffer_ += reply(38, "IF"); }

 private:
  std::mt19937 random_;
  std::string command_;
  std::string buffer_;
  bool open_ = false;
};

TEST(InformationReplyFuzzTest, RandomRepliesNeverCrashOrLeaveATable) {
  RandomReplyPort port(20261222);
  testkit::TestWorld world(&port);
  Program& program = world.program;
  program.screen.colours = ColourSettings{7, 1, 2};
  deriveAccentColours(program.screen.colours);
  resetRigStatus(program.rig);
  std::string error;
  port.open('1', error);
  for (int i = 0; i < 4000; ++i) {
    program.screen.displayMode = testkit::displayModeOf(i % 2);
    port.feedReport();
    onInformationReply(program);
    const RigStatus& rig = program.rig;
    ASSERT_FALSE(program.link.linkFailed);
    ASSERT_GE(rig.function, 0);
    ASSERT_LE(rig.function, 2);
    ASSERT_TRUE(rig.split == 0 || rig.split == 1);
    ASSERT_TRUE(rig.memorySplitChannel == 0 || rig.memorySplitChannel == 1);
    ASSERT_EQ(rig.memoryChannel.size(), 2u);
    ASSERT_GE(rig.modeDigit[0], '0');
    ASSERT_LE(rig.modeDigit[0], '6');
    for (const std::string& line : rig.sourceLine) ASSERT_EQ(line.size(), 16u);
    ASSERT_EQ(program.screen.activePage, 0) << "the panels ended their off-screen update";
  }
}

}  // namespace
}  // namespace quindle
