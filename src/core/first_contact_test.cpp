// quindle --check in-process on fake time: against the simulated set, and
// against sets that answer as a test tells them to (refusals, another model,
// a line that goes away).
#include "core/first_contact.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kit/fake_devices.h"
#include "kit/fake_time.h"
#include "kit/scratch_directory.h"
#include "kit/sim_link.h"
#include "sim/ts440.h"

namespace quindle {
namespace {

using testkit::FakeClock;
using testkit::FakeSerialPort;
using testkit::FakeWaiter;
using testkit::ScratchDirectory;

// Thirty-eight characters with the closing semicolon. The digits 00014195000 are the frequency in
// Hz, which the state line shows as 14.195.00. The first test expects this same text from the
// simulated set, so it must match the state that set starts in.
const std::string kReport = "IF00014195000     +000000 0002000    ;";
// In microseconds: 20 ms, hence the "after 20 ms" in the expected lines, and far below
// kQuestionTimeLimit.
constexpr Micros kReplyDelay = 20'000;

// A question and what the set answers to it.
struct Answered {
  std::string question;
  std::string answer;
};

// A set that answers each question with the text the test gives for it, a
// little later: the first answer not used yet that is given for that
// question. A question it has no answer for gets none. `hangUpAt` makes the
// line go away when that question is sent.
class AnsweringPort : public FakeSerialPort {
 public:
  explicit AnsweringPort(FakeClock& clock) : FakeSerialPort(clock), clock_(clock) {}
  bool write(std::string_view bytes) override {
    // The line drops before the question reaches the base class, so no answer can be queued for
    // it.
    if (bytes == hangUpAt) hangUp();
    if (!FakeSerialPort::write(bytes)) return false;
    for (auto it = answers.begin(); it != answers.end(); ++it) {
      // The whole write must equal the question: "if;", "IF;" and "if;\r" are three different
      // ones, so the carriage return has to arrive in the same write as its command.
      if (it->question != bytes) continue;
      feed(it->answer, clock_.now() + kReplyDelay);
      // Each answer serves once, so a question asked twice can be answered differently: the first
      // "ID;" draws "ID004;" and the second "?;ID004;". The erase invalidates the iterator, so the
      // loop must end here.
      answers.erase(it);
      break;
    }
    // True also when no answer was found: the question then runs into its time limit instead of
    // counting as a failed write.
    return true;
  }
  std::vector<Answered> answers;
  std::string hangUpAt;

 private:
  FakeClock& clock_;
};

struct FirstContactTest : ::testing::Test {
  FakeClock clock;
  // Built on the clock, so it must be declared after it.
  FakeWaiter waiter{clock};
  ScratchDirectory directory;
  std::vector<std::string> lines;

  FirstContactTest() {
    // Exactly 21 bytes: the port digit, 16 characters of name padded with spaces, and four digits.
    // A line end would make it unusable.
    directory.write("quindle.def", "1DEMO            1721");
    directory.write("DEMO.MRY", std::string(1870, ' '));
  }
  // Callers pass one object twice, as the port to talk to and as the source whose events the
  // waiter moves fake time to.
  int check(SerialPort& port, testkit::EventSource& source) {
    waiter.addSource(&source);
    lines.clear();
    return checkFirstContact(FirstContactDevices{port, waiter, clock, directory.path()},
                             [&](const std::string& line) { lines.push_back(line); });
  }
  bool hasLine(const std::string& line) const {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  std::string allLines() const {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
  }
};

TEST_F(FirstContactTest, TheSimulatedSetAnswersEveryQuestionAndHearsOnlyReads) {
  sim::Ts440 radio;
  // Copied before the run, to compare with the state after it.
  const sim::RadioState before = radio.state();
  testkit::SimulatedSerialPort port(radio, clock);
  EXPECT_EQ(check(port, port), 0);
  // The complete output in order. Questions are padded so that the arrows line up, the carriage
  // return counting as the two characters it is printed with.
  const std::vector<std::string> expected = {
      "quindle.def: port 1, memory file DEMO.MRY",
      "port 1: COM1, 4800 baud, 8 data bits, no parity, 2 stop bits",
      "ID;     -> \"ID004;\" after 19 ms",
      "if;     -> \"" + kReport + "\" after 86 ms",
      "IF;     -> \"" + kReport + "\" after 86 ms",
      "lower case: taken (Quindle sends its commands in lower case)",
      "if;\\r   -> \"" + kReport + "\" after 86 ms",
      "ID;     -> \"ID004;\" after 19 ms",
      "carriage return: no \"?;\": the set lets it pass",
      "state: VFO A, 14.195.00 USB, receiving, split off, RIT off, XIT off",
      "verdict: the TS-440S answered as expected",
  };
  EXPECT_EQ(lines, expected);
  std::vector<std::string> heard;
  for (const sim::HeardCommand& command : radio.log()) heard.push_back(command.text);
  // Five questions make five commands; the fourth is the one sent with a carriage return, which
  // the set's log does not show.
  EXPECT_EQ(heard, (std::vector<std::string>{"ID;", "if;", "IF;", "if;", "ID;"}));
  EXPECT_EQ(radio.state(), before) << "nothing on the set changed";
  EXPECT_FALSE(port.isOpen());
}

TEST_F(FirstContactTest, ASilentSetIsNoAnswerFromTheDeviceWithinASecondAQuestion) {
  sim::Ts440 radio;
  radio.setSilent(true);
  testkit::SimulatedSerialPort port(radio, clock);
  port.deviceName = "/dev/ttyUSB0";
  EXPECT_EQ(check(port, port), 1);
  EXPECT_TRUE(hasLine("ID;     -> no answer within 1 s")) << allLines();
  EXPECT_EQ(lines.back(),
            "verdict: no answer from /dev/ttyUSB0: is the set switched on, and are the interface "
            "unit and its cable connected?");
  // The six are quindle.def, the port, three questions and the verdict; the lower-case,
  // carriage-return and state lines are left out.
  EXPECT_EQ(lines.size(), 6u) << "no carriage return asked of a silent set\n" << allLines();
  // Three questions of 1 s each; the two carriage-return questions would have made it 5 s.
  EXPECT_EQ(clock.now(), 3 * kQuestionTimeLimit);
}

TEST_F(FirstContactTest, RefusalsAreCountedAsSuchAndNeverTakenForTheReply) {
  const std::string kId = "ID004;";
  struct Case {
    const char* what;
    std::vector<Answered> answers;
    std::string hangUpAt;
    int status;
    std::vector<std::string> someLines;  // among the lines, in this order
  };
  // Questions without a listed answer time out, as the carriage-return ones do for the other
  // model. In the noise case "\x01;" ends in its own semicolon, so "ID004;" after it still counts,
  // while the "x" joins the report up to its semicolon and spoils it.
  const Case cases[] = {
      {"a set that takes only upper case",
       {{"ID;", kId}, {"if;", "?;"}, {"IF;", kReport}, {"if;\r", kReport + "?;"}},
       "",
       1,
       {"if;     -> \"?;\": refused after 20 ms",
        "lower case: NOT taken: the set answers IF; but not if;",
        "carriage return: answered \"?;\": the set takes it as a bad character",
        "verdict: the set answers IF; but not if;, and Quindle sends its commands in lower case"}},
      // The refusal of the carriage return comes only as the next command ends.
      {"a set that complains of the carriage return at the next command",
       {{"ID;", kId}, {"if;", kReport}, {"IF;", kReport}, {"if;\r", kReport}, {"ID;", "?;" + kId}},
       "",
       0,
       {"ID;     -> \"ID004;\" after 20 ms, and \"?;\"",
        "carriage return: answered \"?;\": the set takes it as a bad character",
        "verdict: the TS-440S answered as expected"}},
      {"another model",
       {{"ID;", "ID019;"}, {"if;", kReport}, {"IF;", kReport}},
       "",
       1,
       {"ID;     -> \"ID019;\" after 20 ms",
        "verdict: the set answers if; but does not answer ID; with ID004; as a TS-440S does"}},
      // Only "if;" matters to the program.
      {"a line with noise about the replies",
       {{"ID;", "\x01;" + kId}, {"if;", kReport}, {"IF;", "x" + kReport}},
       "",
       0,
       {"ID;     -> \"ID004;\" after 20 ms; also \"\\x01;\"",
        "IF;     -> no reply within 1 s, only \"x" + kReport + "\"",
        "verdict: the TS-440S answered as expected"}},
      {"the adapter pulled during the check",
       {{"ID;", kId}},
       "if;",
       1,
       {"if;     -> the port went away",
        "verdict: the port went away during the check: is the adapter still plugged in?"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // New for each case, so times start afresh and no unused answer or dropped line carries over.
    // Declared first because the port and the waiter keep using it.
    FakeClock caseClock;
    AnsweringPort port(caseClock);
    FakeWaiter caseWaiter(caseClock);
    caseWaiter.addSource(&port);
    port.answers = c.answers;
    port.hangUpAt = c.hangUpAt;
    std::vector<std::string> said;
    EXPECT_EQ(checkFirstContact(FirstContactDevices{port, caseWaiter, caseClock, directory.path()},
                                [&](const std::string& line) { said.push_back(line); }),
              c.status);
    auto at = said.begin();
    for (const std::string& line : c.someLines) {
      // The search resumes from the last match, so other lines may stand between the listed ones
      // but the order must hold.
      at = std::find(at, said.end(), line);
      std::string all;
      for (const std::string& s : said) all += s + "\n";
      // Ends the whole test, since there is no position left to search on from; later cases are
      // then not run.
      ASSERT_NE(at, said.end()) << line << "\nnot in order among:\n" << all;
    }
  }
}

TEST_F(FirstContactTest, FilesAndPortsThatWillNotDoAreSaidAndNothingIsSent) {
  FakeSerialPort port(clock);
  port.failOpen = true;
  port.openFailure = PortFault::noPermission;
  port.deviceName = "/dev/ttyUSB0";
  EXPECT_EQ(check(port, port), 1);
  EXPECT_EQ(lines.back(), "verdict: the port would not open: no access: join dialout");
  // quindle.def, the port and the verdict.
  EXPECT_EQ(lines.size(), 3u) << allLines();

  // Emptied already here, but the next run stops at quindle.def and does not mention it; the last
  // run does.
  directory.write("DEMO.MRY", "");
  directory.write("quindle.def", "1DEMO            1721\n");
  EXPECT_EQ(check(port, port), 1);
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "quindle.def is 22 bytes; it must be exactly 21, with no line end",
                       "verdict: nothing was asked: quindle.def names the port"}));
  // The one counted is the failed attempt of the first run.
  EXPECT_EQ(port.opens, 1) << "no port is opened without quindle.def";

  // The memory file is not needed for the check, but the program needs it.
  port.failOpen = false;
  directory.write("quindle.def", "1DEMO            1721");
  // The status is not looked at: with no answers fed it is the lines and the bytes sent that
  // matter.
  check(port, port);
  EXPECT_EQ(lines.at(1),
            "note: memory file DEMO.MRY is 0 bytes; it must be exactly 1870 (Quindle will not "
            "start without it)");
  // The port gathers what is written over all three runs, so this also shows that the first two
  // sent nothing.
  EXPECT_EQ(port.written, "ID;if;IF;");
}

}  // namespace
}  // namespace quindle
