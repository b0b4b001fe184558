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
  std::optional<std::string> reply = world.program.link.exchange(commands::vfoFrequency(Vfo::a));
  EXPECT_FALSE(world.program.link.failed()) << "no time-out";
  EXPECT_EQ(reply, "FA00014195000;");
  EXPECT_LT(world.clock.now(), kMicrosPerSecond);
}

// The world's own fake port, which counts the line time of what is written
// at 4800 baud and 11 bits a character, as the real one does.
struct PacedLinkTest : ::testing::Test {
  testkit::TestWorld world;
  RigLink& link = world.program.link;
  testkit::FakeSerialPort& port = world.fakeSerial;
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(port.open('1', error));
  }
};

// Before it writes, the link waits until what it wrote before has left the
// line, serving the keyboard meanwhile; it never waits when the line is
// free. So the system holds at most the one command being sent.
TEST(RigLinkTest, EachCommandWaitsForTheOneBeforeItToLeaveTheLine) {
  struct Case {
    const char* what;
    std::vector<std::string> commands;
    Micros idleBefore;  // between the first command and the rest
    std::vector<Micros> writtenAt;
  };
  const Case cases[] = {
      {"back to back",
       {"ai0;", "FA00014275001;", "rd;\r"},
       0,
       {0, lineTime(4), lineTime(4) + lineTime(14)}},
      {"on a line that emptied meanwhile", {"ai0;", "ru;"}, 50'000, {0, 50'000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testkit::TestWorld fresh;
    std::string error;
    ASSERT_TRUE(fresh.fakeSerial.open('1', error));
    std::vector<Micros> writtenAt;
    std::string sent;
    for (std::size_t i = 0; i < c.commands.size(); ++i) {
      if (i == 1) fresh.clock.advanceBy(c.idleBefore);
      ASSERT_TRUE(fresh.program.link.send(c.commands[i]));
      writtenAt.push_back(fresh.clock.now());
      sent += c.commands[i];
      EXPECT_EQ(fresh.fakeSerial.written, sent);
      EXPECT_LE(fresh.fakeSerial.timeUntilSent(), lineTime(c.commands[i].size()))
          << "only the command just written is on its way";
    }
    EXPECT_EQ(writtenAt, c.writtenAt);
  }
}

TEST_F(PacedLinkTest, TheWaitForTheLineServesTheKeyboard) {
  std::string writtenWhenTheKeyRan;
  world.events().bindKey(key_numbers::kPgDn, [&] { writtenWhenTheKeyRan = port.written; });
  world.events().defineKey(key_numbers::kPgDn, 0, keys::kScanPgDn);
  world.events().setKeyState(key_numbers::kPgDn, BindingState::enabled);
  world.keyboard.type(keys::extended(keys::kScanPgDn), 10'000);
  ASSERT_TRUE(link.send("FA00014275001;"));
  ASSERT_TRUE(link.send("FA00014275002;"));
  EXPECT_EQ(writtenWhenTheKeyRan, "FA00014275001;") << "the key ran while the line was busy";
}

// With the keyboard gone the link still paces its writes (the last words on
// the way out), waiting out the line's time without throwing.
TEST_F(PacedLinkTest, TheLineIsWaitedForAlsoWhenTheKeyboardHasClosed) {
  world.keyboard.close();
  ASSERT_TRUE(link.send("ai0;"));
  EXPECT_NO_THROW(link.send("rx;"));
  EXPECT_EQ(world.clock.now(), lineTime(4));
  EXPECT_EQ(port.written, "ai0;rx;");
}

// A failed link records what went wrong and keeps it; until start-up clears
// the failure nothing more is written and nothing waited for, not even the
// line still busy with the command before.
TEST_F(PacedLinkTest, AFailedLinkSendsAndWaitsForNothingUntilTheFailureIsCleared) {
  ASSERT_TRUE(link.send("ai0;"));
  link.fail("no answer");
  link.fail("garbled reply");
  EXPECT_TRUE(link.failed());
  EXPECT_EQ(link.failure(), "no answer") << "the first failure is the one told";
  const Micros failedAt = world.clock.now();
  EXPECT_FALSE(link.send("FA00014275001;"));
  EXPECT_FALSE(link.sendConfirmed("mc005;"));
  EXPECT_EQ(link.exchange(commands::information()), std::nullopt);
  EXPECT_EQ(link.readVfo(Vfo::a), std::nullopt);
  link.waitUntilSent();
  EXPECT_EQ(port.written, "ai0;");
  EXPECT_EQ(world.clock.now(), failedAt) << "no wait for the line";

  link.clearFailure();
  EXPECT_FALSE(link.failed());
  EXPECT_EQ(link.failure(), "");
  ASSERT_TRUE(link.send("rx;"));
  EXPECT_EQ(port.written, "ai0;rx;");
}

// A line that never empties (its account of line time stays up) is waited
// for a second past the time it said, then written to anyway: the write
// finds out what is wrong with it.
TEST(RigLinkTest, ALineThatNeverEmptiesIsNotWaitedForForever) {
  class StuckPort : public testkit::FakeSerialPort {
   public:
    using FakeSerialPort::FakeSerialPort;
    Micros timeUntilSent() override { return 200'000; }
  };
  testkit::FakeClock clock;
  StuckPort port(clock);
  testkit::TestWorld world(&port, &clock);
  std::string error;
  ASSERT_TRUE(port.open('1', error));
  ASSERT_TRUE(world.program.link.send("TX;"));
  EXPECT_EQ(clock.now(), 200'000 + kMicrosPerSecond);
  EXPECT_EQ(port.written, "TX;");
}

// After "TX;" a report the set began before it had heard the command says
// it receives, and taken it would undo the switch: it is dropped and the set
// asked for its state. One the set begins afterwards is its answer.
TEST(RigLinkTest, AReportBegunBeforeASwitchWasHeardIsNotTaken) {
  const std::string receiving = "IF00014195000     +000000 0002000    ;";
  std::string transmitting = receiving;
  transmitting[28] = '1';
  struct Case {
    const char* what;
    Micros begun;  // when the set began the report, after "TX;" was written
    std::string written;
  };
  const Micros heard = lineTime(3);  // the line time of "TX;"
  const Case cases[] = {
      {"begun while the command was on the line", heard / 2, "TX;if;"},
      {"begun just before the set had heard it", heard - 1, "TX;if;"},
      {"begun once the set had heard it", heard, "TX;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testkit::TestWorld world;
    std::string error;
    ASSERT_TRUE(world.fakeSerial.open('1', error));
    RigLink& link = world.program.link;
    ASSERT_TRUE(link.send("TX;"));
    const Micros sent = world.clock.now();
    link.forgetEarlierReports();
    const std::string first = c.written == "TX;" ? transmitting : receiving;
    // Its first character comes a character time after the set began it.
    world.fakeSerial.feed(first, sent + c.begun + shortestArrivalTime(1));
    // The answer to "if;", should it be asked.
    world.fakeSerial.feed(transmitting, sent + 500'000);
    const std::optional<InformationReport> report = link.collectReport();
    ASSERT_TRUE(report.has_value());
    EXPECT_TRUE(report->transmitting);
    EXPECT_EQ(world.fakeSerial.written, c.written);
    EXPECT_FALSE(link.failed());
  }
}

// Asking whether the radio answers: what arrived after "if;" is judged
// without an exchange, and nothing counts as the answer but a whole report
// of the set's shape.
TEST(RigLinkTest, AProbeSaysWhatCameOfIt) {
  const std::string report = "IF00014195120     -012510095132110000;";
  struct Case {
    const char* what;
    std::string arrived;
    bool hungUp;
    std::optional<std::string> whileWaiting;  // before the time is up
    std::string atTheEnd;                     // once it is
  };
  const Case cases[] = {
      {"the report", report, false, "", ""},
      {"noise of the line, then the report", "\x7f;" + report, false, "", ""},
      {"half a report", report.substr(0, 20), false, std::nullopt, "no answer"},
      {"nothing", "", false, std::nullopt, "no answer"},
      {"a report of the wrong shape", "IF0001419512X" + report.substr(13), false, "garbled reply",
       "garbled reply"},
      {"characters, no report", std::string(40, '?'), false, std::nullopt, "garbled reply"},
      {"the port gone", "", true, "port disconnected", "port disconnected"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testkit::TestWorld world;
    std::string error;
    ASSERT_TRUE(world.fakeSerial.open('1', error));
    world.fakeSerial.feed(report, 0);  // an old report, from before the probe
    RigLink& link = world.program.link;
    world.clock.advanceBy(1);
    link.startProbe();
    EXPECT_EQ(world.fakeSerial.written, "if;");
    if (!c.arrived.empty()) world.fakeSerial.feed(c.arrived, world.clock.now());
    if (c.hungUp) world.fakeSerial.hangUp();
    const std::optional<std::string_view> waiting = link.probeResult(false);
    EXPECT_EQ(waiting.has_value(), c.whileWaiting.has_value());
    if (waiting && c.whileWaiting) {
      EXPECT_EQ(*waiting, *c.whileWaiting);
    }
    EXPECT_EQ(link.probeResult(true).value_or("(nothing)"), c.atTheEnd);
    EXPECT_FALSE(link.failed()) << "a probe fails no link";
  }
}

}  // namespace
}  // namespace quindle
