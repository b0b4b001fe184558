// How the link waits for a reply: it sleeps through the characters still to
// come, the line unwatched, and looks again when they can all have come; the
// reply is still taken the moment its last character comes, and the time-out
// and the refusal's settling time are as they were.
#include <gtest/gtest.h>

#include <vector>

#include "kit/test_world.h"
#include "link/rig_link.h"
#include "program/program.h"

namespace quindle {
namespace {

const std::string kVfoReply = "FA00014195000;";
const std::string kReport = "IF00014195000     +000000 0002000    ;";
const std::string kMemoryReply = "MR0 000001419500020    ;";

// How the set sends a reply: after thinking `delay` from the moment the query
// has left the line, one character every `pace` (bit times a character at
// 4800 baud, or microseconds when `bits` is 0), with a pause of `pause` after
// the first `pauseAfter` characters.
struct Sending {
  int bits = 10;
  Micros pace = 0;
  Micros delay = 0;
  std::size_t pauseAfter = 0;
  Micros pause = 0;
};

// Feeds `text` as `how` sends it from `start`; returns when its last
// character comes.
Micros feedPaced(testkit::FakeSerialPort& port, const std::string& text, Micros start,
                 const Sending& how) {
  Micros last = start;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto count = static_cast<Micros>(i + 1);
    const Micros at =
        how.bits > 0 ? start + (count * how.bits * kMicrosPerSecond + kLineBaud - 1) / kLineBaud
                     : start + count * how.pace;
    last = at + (i >= how.pauseAfter && how.pauseAfter > 0 ? how.pause : 0);
    port.feed(text.substr(i, 1), last);
  }
  return last;
}

// Answers each query written to it with the next of its answers, sent as
// `how` says; remembers when each query went out and when each answer's last
// character comes.
class SendingPort : public testkit::FakeSerialPort {
 public:
  SendingPort(testkit::FakeClock& clock, std::vector<std::string> answers, Sending how)
      : FakeSerialPort(clock), clock_(clock), answers_(std::move(answers)), how_(how) {}
  bool write(std::string_view bytes) override {
    if (!FakeSerialPort::write(bytes)) return false;
    writtenAt.push_back(clock_.now());
    const Micros sent = clock_.now() + timeUntilSent();
    if (next_ < answers_.size()) {
      answerEnds.push_back(feedPaced(*this, answers_[next_], sent + how_.delay, how_));
    }
    ++next_;
    return true;
  }
  std::vector<Micros> writtenAt;
  std::vector<Micros> answerEnds;

 private:
  testkit::FakeClock& clock_;
  std::vector<std::string> answers_;
  Sending how_;
  std::size_t next_ = 0;
};

using WaitsWorld = testkit::WorldWithPort<SendingPort>;

Query queryFor(const std::string& reply) {
  if (reply == kReport) return commands::information();
  if (reply == kMemoryReply) return commands::memoryRead(0);
  return commands::vfoFrequency(Vfo::a);
}

// Each reply is taken exactly when its last character comes, however it is
// sent, after a handful of waits where a wake per character would take one
// for each of its characters. A line slower than its baud rate (a trickle)
// costs two sleeps more before it is waited for a character at a time.
TEST(RigLinkWaitsTest, AReplyIsTakenWhenItsLastCharacterComesAfterAFewWaits) {
  struct Case {
    const char* what;
    std::string reply;
    Sending how;
    long mostWaits;
  };
  const Case cases[] = {
      {"a frequency at once, at the line's pace", kVfoReply, {10, 0, 0, 0, 0}, 3},
      {"a report at once, at the line's pace", kReport, {10, 0, 0, 0, 0}, 3},
      {"a memory read after 20 ms of thought", kMemoryReply, {10, 0, 20'000, 0, 0}, 3},
      {"a report sent with two stop bits", kReport, {11, 0, 5'000, 0, 0}, 4},
      {"a report in two pieces, 100 ms apart", kReport, {10, 0, 0, 20, 100'000}, 6},
      {"a frequency trickling, 50 ms a character", kVfoReply, {0, 50'000, 0, 0, 0}, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WaitsWorld w({c.reply}, c.how);
    EXPECT_EQ(w.link.exchange(queryFor(c.reply)), c.reply);
    ASSERT_EQ(w.port.answerEnds.size(), 1u);
    EXPECT_EQ(w.clock.now(), w.port.answerEnds[0]) << "taken the moment it is whole";
    EXPECT_LE(w.world.waiter.waits(), c.mostWaits) << w.world.waiter.waits();
    EXPECT_FALSE(w.link.failed());
  }
}

// A report the set sends of its own is waited for a character at a time until
// its start shows it is one; then its rest in one sleep.
TEST(RigLinkWaitsTest, AReportOfTheSetsOwnIsTakenWhenWholeAfterAFewWaits) {
  WaitsWorld w({}, Sending{});
  const Micros whole = feedPaced(w.port, kReport, 1'000, Sending{});
  w.clock.advanceTo(w.port.nextEventTime());  // its "I" has come
  const std::optional<InformationReport> report = w.link.collectReport();
  ASSERT_TRUE(report.has_value());
  EXPECT_EQ(w.clock.now(), whole);
  // Its "F"; the sleep through the rest, which the rounding of the line's
  // time leaves a microsecond short of its last two; its ";".
  EXPECT_LE(w.world.waiter.waits(), 4);
}

// The time-out still comes 3 seconds after the query went out, while the link
// sleeps through a reply that stops half way as through silence.
TEST(RigLinkWaitsTest, TheTimeOutComesThreeSecondsAfterTheQuery) {
  struct Case {
    const char* what;
    std::vector<std::string> answers;
    std::size_t askings;  // by the time the link fails
    std::string failure;
  };
  const Case cases[] = {
      {"silence", {}, 1, "no answer"},
      {"half a reply, twice", {kReport.substr(0, 19), kReport.substr(0, 19)}, 2, "garbled reply"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WaitsWorld w(c.answers, Sending{});
    EXPECT_FALSE(w.link.exchange(commands::information()).has_value());
    EXPECT_EQ(w.link.failure(), c.failure);
    ASSERT_EQ(w.port.writtenAt.size(), c.askings);
    for (std::size_t i = 1; i < c.askings; ++i) {
      EXPECT_EQ(w.port.writtenAt[i], w.port.writtenAt[i - 1] + 3 * kMicrosPerSecond)
          << "asked again at the time-out";
    }
    EXPECT_EQ(w.clock.now(), w.port.writtenAt.back() + 3 * kMicrosPerSecond);
  }
}

// A "?;" that comes in place of the reply is found when the reply could have
// come, and the query is asked again once nothing of a reply has followed it
// for the settling time.
TEST(RigLinkWaitsTest, ARefusalInPlaceOfTheReplyIsNoticedAndTheQueryAskedAgain) {
  WaitsWorld w({"?;", kReport}, Sending{});
  EXPECT_EQ(w.link.exchange(commands::information()), kReport);
  ASSERT_EQ(w.port.writtenAt.size(), 2u);
  const Micros refusalCame = w.port.answerEnds[0];
  const Micros replyCouldHaveCome = w.port.writtenAt[0] + shortestArrivalTime(kReport.size());
  const Micros settle = 150'000;
  EXPECT_GE(w.port.writtenAt[1], refusalCame + settle) << "the settling time is not cut short";
  EXPECT_LE(w.port.writtenAt[1], replyCouldHaveCome + settle);
  EXPECT_EQ(w.clock.now(), w.port.answerEnds[1]);
}

}  // namespace
}  // namespace quindle
