// The serial exchange on a port that, like a real one, keeps a buffer of its
// own beside the system's: characters can reach it between two calls.
#include "link/rig_link.h"

#include <gtest/gtest.h>

#include "kit/test_world.h"
#include "program/program.h"

namespace quindle {
namespace {

// Characters arrive in the system's queue at given times; available() and
// read() move what has arrived into the port's own buffer. One character more
// arrives while read() runs, as it can on a live line. Only an arrival in the
// system's queue wakes a wait.
class RacingPort : public SerialPort, public testkit::EventSource {
 public:
  explicit RacingPort(testkit::FakeClock& clock) : clock_(clock) {}
  bool open(char, std::string&) override { return open_ = true; }
  void close() override { open_ = false; }
  bool isOpen() const override { return open_; }
  bool write(std::string_view) override { return true; }
  int available() override {
    move(clock_.now());
    return static_cast<int>(buffer_.size());
  }
  std::string read(int count) override {
    move(clock_.now() + 1);  // the next character lands during the read
    std::string out = buffer_.substr(0, static_cast<std::size_t>(count));
    buffer_.erase(0, out.size());
    return out;
  }
  Micros nextEventTime() override {
    return queue_.empty() ? kNoDeadline : std::max(queue_.front().second, clock_.now() + 1);
  }
  void arrive(const std::string& text, Micros first, Micros spacing) {
    for (char c : text) {
      queue_.push_back({c, first});
      first += spacing;
    }
  }

 private:
  void move(Micros upTo) {
    while (!queue_.empty() && queue_.front().second <= upTo) {
      buffer_ += queue_.front().first;
      queue_.pop_front();
    }
  }
  testkit::FakeClock& clock_;
  std::deque<std::pair<char, Micros>> queue_;
  std::string buffer_;
  bool open_ = false;
};

TEST(RigLinkTest, ACharacterArrivingDuringAReadIsNotLeftBehind) {
  testkit::FakeClock clock;
  RacingPort port(clock);
  testkit::TestWorld world(&port, &clock);
  std::string error;
  port.open('1', error);
  // Each character lands exactly one microsecond after the one before, so
  // every read brings in the next one early.
  port.arrive("FA00014195000;", 1000, 1);
  std::optional<std::string> reply = world.program.link.exchange(commands::vfoFrequency(0));
  EXPECT_FALSE(world.program.link.linkFailed) << "no time-out";
  EXPECT_EQ(reply, "FA00014195000;");
  EXPECT_LT(world.clock.now(), kMicrosPerSecond);
}

}  // namespace
}  // namespace quindle
