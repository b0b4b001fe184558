// quindle --trace against the simulator: the trace holds what the simulated
// radio heard, in the order and at the times it heard it, and the replies
// that came back, each whole on its line.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "kit/e2e_start.h"
#include "kit/quindle_e2e.h"
#include "kit/scratch_directory.h"

namespace quindle::testkit {
namespace {

struct Timed {
  double seconds = 0;
  std::string text;
};

// "  12.345678 TEXT" lines as written by the trace ("SPACE") and by the
// simulator's log (two blanks, the command, perhaps "  (not understood)").
std::vector<Timed> timedLines(const std::string& text, const std::string& separator) {
  std::vector<Timed> lines;
  const std::regex line(" *([0-9]+\\.[0-9]{6})" + separator + "(.*)");
  std::istringstream in(text);
  for (std::string each; std::getline(in, each);) {
    std::smatch match;
    if (!std::regex_match(each, match, line)) {
      ADD_FAILURE() << "not a timed line: '" << each << "'";
      continue;
    }
    lines.push_back({std::stod(match[1]), match[2]});
  }
  return lines;
}

TEST(TraceE2e, HoldsEveryByteToAndFromTheRadioInOrderWithTimes) {
  ScratchDirectory traces;
  QuindleE2eOptions options = demoOptions();
  options.programArguments = {"--trace", traces.file("line.txt")};
  QuindleE2e run(options);
  ASSERT_TRUE(run.started()) << run.failure();
  ASSERT_TRUE(reachMainScreen(run));
  run.sendKeys("F10");
  ASSERT_TRUE(run.waitForProgramEnd(10'000)) << run.screenText();

  const std::vector<Timed> trace = timedLines(traces.read("line.txt"), " ");
  ASSERT_GE(trace.size(), 4u);
  EXPECT_EQ(trace.front().text, "open port 1: " + run.simulator().slavePath());
  EXPECT_EQ(trace.back().text, "close");
  for (std::size_t i = 1; i < trace.size(); ++i) {
    EXPECT_LE(trace[i - 1].seconds, trace[i].seconds) << "line " << i + 1 << " is out of order";
  }

  // What was written, write by write, and every reply, each whole.
  std::vector<Timed> writes;
  std::string sent;
  const std::regex reply(
      "IF[0-9]{11} {5}[+-][0-9]{4}[01]{2} [0-9]{2}[01][0-6][012]0[01] {4};"
      "|F[AB][0-9]{11};|MR[01] [0-9]{2}[0-9]{11}[0-6][01] {4};");
  for (const Timed& line : trace) {
    if (line.text.rfind("-> ", 0) == 0) {
      writes.push_back({line.seconds, line.text.substr(3)});
      sent += writes.back().text;
    } else if (line.text.rfind("<- ", 0) == 0) {
      EXPECT_FALSE(writes.empty()) << "a reply before anything was sent: " << line.text;
      EXPECT_TRUE(std::regex_match(line.text.substr(3), reply)) << line.text;
    }
  }
  ASSERT_FALSE(writes.empty());
  EXPECT_EQ(writes.front().text, "if;");
  EXPECT_EQ(sent.substr(sent.size() - 7), "ai0;rx;") << "Quit leaves the radio on receive";
  EXPECT_NE(traces.read("line.txt").find(" <- IF00014195000     "), std::string::npos)
      << "the start-up exchange brings the demo's VFO A";

  // The radio heard exactly what the trace says was sent, and the time from
  // the first write to each later one is the time between hearing them.
  const std::vector<Timed> heard = timedLines(run.simulatorLog(), "  ");
  std::string heardText;
  for (const Timed& command : heard) heardText += command.text;
  EXPECT_EQ(sent, heardText);
  std::size_t command = 0;
  for (const Timed& write : writes) {
    ASSERT_LT(command, heard.size());
    EXPECT_NEAR(write.seconds - writes.front().seconds, heard[command].seconds - heard[0].seconds,
                0.25)
        << write.text;
    for (char c : write.text) command += c == ';' ? 1 : 0;
  }
  EXPECT_GT(writes.back().seconds - writes.front().seconds, 0.5)
      << "the trace spans the start-up and the key press";
}

TEST(TraceE2e, ATraceThatCannotBeWrittenIsSaidWhenTheProgramEndsAndTheRadioIsServedMeanwhile) {
  QuindleE2eOptions options = demoOptions();
  options.programArguments = {"--trace", "/dev/full"};
  options.afterProgram = "echo \"after: exit=$?\"";
  QuindleE2e run(options);
  ASSERT_TRUE(run.started()) << run.failure();
  ASSERT_TRUE(reachMainScreen(run));
  run.sendKeys("F10");
  EXPECT_TRUE(run.waitForText(
      "quindle: the trace to /dev/full is incomplete: No space left on device", 10'000))
      << run.screenText();
  EXPECT_TRUE(run.waitForText("after: exit=0", 5'000)) << run.screenText();
  EXPECT_TRUE(run.waitForCommand("rx;", 1'000)) << run.simulatorLog();
}

}  // namespace
}  // namespace quindle::testkit
