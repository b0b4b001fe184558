#include "platform/waiter_posix.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <pty.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/clock_posix.h"
#include "platform/serial_port_posix.h"

namespace quindle {
namespace {

TEST(WaiterTimeout, EndsAtTheDeadlineToTheMicrosecond) {
  constexpr Micros kLongest = static_cast<Micros>(INT_MAX) * 1000;
  struct Case {
    Micros deadline;
    Micros now;
    Micros timeout;  // -1: no time limit
  };
  const Case cases[] = {
      {kNoDeadline, 0, -1},
      {kNoDeadline, -5, -1},
      {100, 200, 0},  // passed
      {200, 200, 0},
      {201, 200, 1},  // a microsecond waits a microsecond, not a millisecond
      {1200, 200, 1000},
      {1201, 200, 1001},
      {3'000'200, 200, 3'000'000},
      {kNoDeadline - 1, 0, kLongest},
      {kNoDeadline - 1, -kNoDeadline, kLongest},  // the difference overflows
  };
  for (const Case& c : cases) {
    const std::optional<timespec> timeout = pollTimeoutFor(c.deadline, c.now);
    const Micros micros =
        timeout ? static_cast<Micros>(timeout->tv_sec) * kMicrosPerSecond + timeout->tv_nsec / 1000
                : -1;
    EXPECT_EQ(micros, c.timeout) << c.deadline << " at " << c.now;
    if (timeout) {
      EXPECT_EQ(timeout->tv_nsec % 1000, 0);
    }
  }
}

struct PipeKeyboard : Keyboard {
  int fd = -1;
  std::optional<KeyPress> read() override { return std::nullopt; }
  int descriptor() const override { return fd; }
};

struct PipeSerial : SerialPort {
  int fd = -1;
  bool open(char, std::string&) override { return true; }
  void close() override {}
  bool isOpen() const override { return true; }
  bool write(std::string_view) override { return true; }
  int available() override { return 0; }
  std::string read(int) override { return {}; }
  int descriptor() const override { return fd; }
};

class WaiterPosixTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(::pipe(keys_), 0);
    ASSERT_EQ(::pipe(line_), 0);
    keyboard_.fd = keys_[0];
    serial_.fd = line_[0];
  }
  void TearDown() override {
    for (int fd : {keys_[0], keys_[1], line_[0], line_[1]}) {
      if (fd >= 0) ::close(fd);
    }
  }
  // Real microseconds that wait(deadline `after` from now) took.
  Micros timedWait(Micros after) {
    Micros start = clock_.now();
    waiter_.wait(after == kNoDeadline ? kNoDeadline : start + after, true);
    return clock_.now() - start;
  }

  SystemClock clock_;
  PipeKeyboard keyboard_;
  PipeSerial serial_;
  PosixWaiter waiter_{keyboard_, serial_, clock_};
  int keys_[2] = {-1, -1};
  int line_[2] = {-1, -1};
};

TEST_F(WaiterPosixTest, WakesForKeyboardOrSerialInput) {
  for (int writeEnd : {keys_[1], line_[1]}) {
    ASSERT_EQ(::write(writeEnd, "x", 1), 1);
    EXPECT_LT(timedWait(kNoDeadline), kMicrosPerSecond);
    char drained;
    ASSERT_EQ(::read(writeEnd == keys_[1] ? keys_[0] : line_[0], &drained, 1), 1);
  }
}

TEST_F(WaiterPosixTest, SleepsUntilDeadline) {
  for (Micros after : {Micros{300}, Micros{30'000}}) {
    Micros took = timedWait(after);
    EXPECT_GE(took, after);
    EXPECT_LT(took, after + 500'000);
  }
  // A wait shorter than a millisecond is not stretched to one: the
  // shortest of a few such waits (the machine may be busy now and then)
  // ends well inside the millisecond.
  Micros shortest = kNoDeadline;
  for (int i = 0; i < 20; ++i) {
    Micros took = timedWait(250);
    EXPECT_GE(took, 250);
    shortest = std::min(shortest, took);
  }
  EXPECT_LT(shortest, 900);
  keyboard_.fd = -1;  // nothing to watch at all
  serial_.fd = -1;
  EXPECT_GE(timedWait(20'000), 20'000);
}

void ignoreSignal(int) {}

TEST_F(WaiterPosixTest, ReturnsWhenSignalArrives) {
  struct sigaction action {};
  struct sigaction previous {};
  action.sa_handler = ignoreSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;  // poll must return all the same
  ASSERT_EQ(sigaction(SIGWINCH, &action, &previous), 0);
  pthread_t self = pthread_self();
  std::thread resizer([self] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    pthread_kill(self, SIGWINCH);
  });
  Micros took = timedWait(kNoDeadline);
  resizer.join();
  sigaction(SIGWINCH, &previous, nullptr);
  EXPECT_LT(took, 5 * kMicrosPerSecond);
}

// The adapter is pulled while the program waits for a reply: the waits that
// follow must sleep to their deadline, not return at once over and over.
TEST(WaiterWithSerialPort, VanishedPortDoesNotSpin) {
  char pattern[] = "/tmp/quindle-waiter-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const std::string directory = pattern;
  int master = -1;
  int slave = -1;
  char name[256];
  ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
  ::close(slave);
  ASSERT_EQ(::symlink(name, (directory + "/COM1").c_str()), 0);

  PosixSerialPort port(directory);
  std::string error;
  ASSERT_TRUE(port.open('1', error)) << error;
  SystemClock clock;
  PipeKeyboard keyboard;
  PosixWaiter waiter(keyboard, port, clock);
  ::close(master);

  waiter.wait(clock.now() + 50'000, true);  // may return early: it sees the hang-up
  Micros start = clock.now();
  waiter.wait(start + 100'000, true);
  EXPECT_GE(clock.now() - start, 100'000);

  port.close();
  std::filesystem::remove_all(directory);
}

}  // namespace
}  // namespace quindle
