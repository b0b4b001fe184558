// The link on a line that behaves as the real set's does: it answers "?;"
// to what it cannot take, and a character can be lost or gained on the way.
// The link drops the refusals, keeps in step by each reply's ";", and asks
// again before it gives up.
#include <gtest/gtest.h>

#include <vector>

#include "kit/test_world.h"
#include "link/rig_link.h"
#include "program/program.h"

namespace quindle {
namespace {

constexpr Micros kAnswerDelay = 20'000;
const std::string kVfoReply = "FA00014195000;";
const std::string kReport = "IF00014195000     +000000 0002000    ;";
const std::string kOtherReport = "IF00007050000     +000000 0001100    ;";

// Answers the queries written to it in turn with the answers given, each a
// moment after the query's ";"; a query beyond them gets no answer. "ID;" is
// answered "ID004;". A line end after a command draws "?;", as it does on
// the set, and so do the first `refusedCommands` other commands.
class AnsweringPort : public testkit::FakeSerialPort {
 public:
  AnsweringPort(testkit::FakeClock& clock, std::vector<std::string> answers)
      : FakeSerialPort(clock), clock_(clock), answers_(std::move(answers)) {}
  bool write(std::string_view bytes) override {
    if (!FakeSerialPort::write(bytes)) return false;
    const Micros sent = clock_.now() + timeUntilSent();
    if (!bytes.empty() && bytes.back() == '\r') {
      feed("?;", sent + 1'000);
    } else if (bytes == "ID;") {
      feed("ID004;", sent + kAnswerDelay);
    } else if (isQuery(bytes)) {
      if (asked < answers_.size()) feed(answers_[asked], sent + kAnswerDelay);
      ++asked;
    } else if (refusedCommands > 0) {
      --refusedCommands;
      feed("?;", sent + 1'000);
    }
    return true;
  }
  std::size_t asked = 0;
  int refusedCommands = 0;

 private:
  static bool isQuery(std::string_view bytes) {
    return bytes == "if;" || bytes == "fa;" || bytes == "fb;" || bytes.substr(0, 2) == "mr";
  }
  testkit::FakeClock& clock_;
  std::vector<std::string> answers_;
};

using InStepWorld = testkit::WorldWithPort<AnsweringPort>;

TEST(RigLinkInStepTest, AQueryIsAnsweredThroughRefusalsAndLostOrStrayCharacters) {
  struct Case {
    const char* what;
    std::vector<std::string> answers;
    std::optional<std::string> reply;  // nothing: the link fails
    std::size_t asked;
    std::string failure;
    Micros within;  // the exchange is over by then
  };
  const Case cases[] = {
      {"a refusal just before the reply", {"?;" + kVfoReply}, kVfoReply, 1, "", kMicrosPerSecond},
      {"a refusal in place of the reply", {"?;", kVfoReply}, kVfoReply, 2, "", kMicrosPerSecond},
      {"refused twice", {"?;", "?;", kVfoReply}, kVfoReply, 3, "", kMicrosPerSecond},
      {"refused three times",
       {"?;", "?;", "?;", kVfoReply},
       std::nullopt,
       3,
       "command refused",
       kMicrosPerSecond},
      {"a reply missing a character",
       {"FA0001419500;", kVfoReply},
       kVfoReply,
       2,
       "",
       kMicrosPerSecond},
      {"a stray byte before the reply",
       {"\x7f" + kVfoReply, kVfoReply},
       kVfoReply,
       2,
       "",
       kMicrosPerSecond},
      {"the answer to another question",
       {"FB00007050000;", kVfoReply},
       kVfoReply,
       2,
       "",
       kMicrosPerSecond},
      {"a reply that stops half way",
       {"FA000141", kVfoReply},
       kVfoReply,
       2,
       "",
       4 * kMicrosPerSecond},
      {"garbage however often it is asked", std::vector<std::string>(6, "Xa3!!0000b000;"),
       std::nullopt, 5, "garbled reply", kMicrosPerSecond},
      {"a silent line", {}, std::nullopt, 1, "no answer", 4 * kMicrosPerSecond},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InStepWorld w(c.answers);
    const std::optional<std::string> reply = w.link.exchange(commands::vfoFrequency(Vfo::a));
    EXPECT_EQ(reply, c.reply);
    EXPECT_EQ(w.port.asked, c.asked);
    EXPECT_EQ(w.link.failure(), c.failure);
    EXPECT_EQ(w.link.failed(), !c.failure.empty());
    EXPECT_LT(w.clock.now(), c.within);
    if (c.failure == "no answer") {
      EXPECT_GE(w.clock.now(), 3 * kMicrosPerSecond) << "a silent set: the box after 3 s";
    }
  }
}

// A command sent with a line end draws "?;" for it; the query that follows
// gets its reply behind that "?;" and is asked once.
TEST(RigLinkInStepTest, TheRefusalOfALineEndIsNotTakenForTheNextQuerysRefusal) {
  InStepWorld w({kVfoReply});
  ASSERT_TRUE(w.link.send(commands::withLineEnd("fB00007050000;")));
  EXPECT_EQ(w.link.exchange(commands::vfoFrequency(Vfo::a)), kVfoReply);
  EXPECT_EQ(w.port.asked, 1u);
  EXPECT_FALSE(w.link.failed());
}

// The radio's own reports (automatic information) with refusals around them
// and a lost character: the receive event takes the newest whole report, and
// asks "if;" when the one that came was not whole.
TEST(RigLinkInStepTest, TheReceiveEventTakesWholeReportsAndAsksForABrokenOne) {
  struct Case {
    const char* what;
    std::string arrived;
    bool input;  // the receive event has something to take
    std::optional<InformationReport> report;
    std::size_t asked;
  };
  const Case cases[] = {
      {"a refusal while idle", "?;", false, std::nullopt, 0},
      {"a refusal between two reports", kReport + "?;" + kOtherReport, true,
       parseInformationReport(kOtherReport), 0},
      {"a refusal inside a report", kReport.substr(0, 20) + "?;" + kReport.substr(20), true,
       parseInformationReport(kReport), 0},
      {"a report missing a character", kReport.substr(1), true, parseInformationReport(kReport), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InStepWorld w({kReport});
    w.port.feed(c.arrived, 0);
    w.clock.advanceBy(kMicrosPerSecond);
    EXPECT_EQ(w.link.hasInput(), c.input);
    if (c.input) {
      EXPECT_EQ(w.link.collectReport(), c.report);
    }
    EXPECT_EQ(w.port.asked, c.asked);
    EXPECT_FALSE(w.link.failed());
    EXPECT_FALSE(w.link.hasInput()) << "nothing is left over";
  }
}

// An answer that came after the query was asked again (a slow set) answers
// nothing outstanding: the next query does not take it for its reply, whether
// it came whole before that query, half, or only after it went out. Coming
// after, it is there with the reply when the link looks, as the reply cannot
// be whole sooner: it is dropped and the reply behind it taken.
TEST(RigLinkInStepTest, ALateAnswerIsNotTakenByTheNextQuery) {
  const std::string kB = "FB00007050000;";
  struct Case {
    const char* what;
    std::size_t beforeTheQuery;  // characters of the late answer that came first
    std::size_t asked;
  };
  const Case cases[] = {
      {"whole", kVfoReply.size(), 3},
      {"half", 5, 3},
      {"after the query", 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InStepWorld w({"?;", kVfoReply, kB, kB});
    ASSERT_EQ(w.link.exchange(commands::vfoFrequency(Vfo::a)), kVfoReply);
    // The first asking's answer, late.
    w.port.feed(kVfoReply.substr(0, c.beforeTheQuery), w.clock.now());
    w.port.feed(kVfoReply.substr(c.beforeTheQuery), w.clock.now() + 5'000);
    EXPECT_EQ(w.link.exchange(commands::vfoFrequency(Vfo::b)), kB);
    EXPECT_EQ(w.port.asked, c.asked);
    EXPECT_FALSE(w.link.failed());
  }
}

// A memory write is confirmed with "ID;" and sent again while a "?;" comes
// before the answer; a set that keeps refusing it is let be after three
// tries, without failing the link.
TEST(RigLinkInStepTest, AConfirmedWriteIsSentAgainWhileTheSetRefusesIt) {
  const std::string write = "mw000500014195000200000;";
  struct Case {
    int refusals;
    int writes;
  };
  for (const Case& c : {Case{0, 1}, Case{1, 2}, Case{2, 3}, Case{5, 3}}) {
    SCOPED_TRACE(c.refusals);
    InStepWorld w({});
    w.port.refusedCommands = c.refusals;
    EXPECT_TRUE(w.link.sendConfirmed(write));
    std::string expected;
    for (int i = 0; i < c.writes; ++i) expected += write + "ID;";
    EXPECT_EQ(w.port.written, expected);
    EXPECT_FALSE(w.link.failed());
  }
}

}  // namespace
}  // namespace quindle
