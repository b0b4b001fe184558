// The information report against the simulated transceiver: what is asked,
// and what the source lines and panels show afterwards.
#include "ops/on_information_reply.h"

#include <gtest/gtest.h>

#include "kit/radio_world.h"
#include "link/information_report.h"
#include "program/program.h"

namespace quindle {
namespace {

using testkit::RadioWorld;

// The port open, colours set and automatic information on, as in the main
// loop; the radio's first report is on its way.
void startRadio(RadioWorld& w, const sim::RadioState& state) {
  w.radio.setState(state);
  std::string error;
  // A failed ASSERT returns from this helper only, so the calling test would still run on.
  ASSERT_TRUE(w.port.open('1', error));
  w.program.screen.colours = ColourSettings{7, 1, 2};
  deriveAccentColours(w.program.screen.colours);
  resetRigStatus(w.program.rig);
  w.program.link.send("ai1;");
  w.program.link.waitUntilSent();  // the radio has heard it
}

// Handles one report, the error box after it when the link failed on the
// way, and returns the commands the radio heard meanwhile.
std::vector<std::string> handleReport(RadioWorld& w) {
  std::size_t before = w.radio.log().size();
  (void)testkit::withRadioAway(w.program, onInformationReply(w.program));
  std::vector<std::string> heard;
  for (std::size_t i = before; i < w.radio.log().size(); ++i)
    heard.push_back(w.radio.log()[i].text);
  return heard;
}

// `program` refers into `w`, so `w` has to stay declared first.
struct InformationReplyTest : ::testing::Test {
  RadioWorld w;
  Program& program = w.program;

  void start(const sim::RadioState& state) { startRadio(w, state); }
  // The qualifier is needed: inside the fixture the plain name finds this member, which takes no
  // argument, and hides the free function.
  std::vector<std::string> handleReport() { return quindle::handleReport(w); }
  // Changes the radio's state as its front panel would; it reports it.
  void turnRadio(const std::function<void(sim::RadioState&)>& change) {
    sim::RadioState s = w.radio.state();
    change(s);
    w.radio.setState(s);
    // "ai1;" brings the report that the next handleReport collects. Waiting until it is sent also
    // puts it in the radio's log before that call starts counting.
    program.link.send("ai1;");
    program.link.waitUntilSent();
  }
  std::string row(int r, int first, int last) {
    return testkit::cellsText(w.world.shownPage(), r, first, last);
  }
};

// Function 0 works from VFO A, 1 from VFO B and 2 from the memory channel. Both channels are
// filled whichever is chosen: 45 with a receive half only, 95 with halves 100 kHz apart, so that a
// mix-up of the two would show.
sim::RadioState onChannel(int function, int channel) {
  sim::RadioState s = sim::defaultStartState();
  s.function = function;
  s.channel = channel;
  s.memory[45].receive = {7'074'000, 2, '0'};
  s.memory[95].receive = {14'025'000, 3, '0'};
  s.memory[95].transmit = {14'125'000, 3, '0'};
  return s;
}

TEST(InformationReplyQueries, SplitChannelsAreReadOnBothSides) {
  const struct {
    int channel;
    std::vector<std::string> heard;
  } cases[] = {
      {95, {"fa;", "fb;", "mr0095;", "mr1095;"}},
      {45, {"fa;", "fb;", "mr0045;"}},
  };
  // The digit after "mr" picks the half, 0 for receive and 1 for transmit, and the last two give
  // the channel. Channel 95 is split and needs both reads, 45 just the first.
  for (const auto& c : cases) {
    RadioWorld fresh;
    startRadio(fresh, onChannel(2, c.channel));
    EXPECT_EQ(quindle::handleReport(fresh), c.heard) << c.channel;
    EXPECT_FALSE(fresh.program.link.failed());
  }
}

TEST_F(InformationReplyTest, MemoryChannelReportShowsBothHalvesInThePanels) {
  start(onChannel(2, 95));
  handleReport();
  EXPECT_EQ(sourceLineText(program.panels.lines, kSourceM), "14.025.00 CW  95");
  EXPECT_EQ(sourceLineText(program.panels.lines, kSourceMT), "14.125.00 CW  95");
  EXPECT_EQ(row(2, 23, 41), "RX 14.025.00 CW  95");
  EXPECT_EQ(row(3, 23, 41), "TX 14.125.00 CW  95");
  EXPECT_EQ(row(3, 5, 17), "14.025.00 CW ") << "RECEIVE panel";
  EXPECT_EQ(row(7, 5, 17), "14.125.00 CW ") << "TRANSMIT panel";
}

TEST_F(InformationReplyTest, ModeChangeOnVfoATouchesOnlyLineA) {
  start(onChannel(0, 45));
  handleReport();
  EXPECT_EQ(sourceLineText(program.panels.lines, kSourceA), "14.195.00 USB VA");
  std::string lineB = sourceLineText(program.panels.lines, kSourceB);
  const Mode modeB = program.rig.vfoMode[kSourceB];
  turnRadio([](sim::RadioState& s) { s.vfo[0].mode = 3; });
  handleReport();
  EXPECT_EQ(sourceLineText(program.panels.lines, kSourceA), "14.195.00 CW  VA");
  EXPECT_EQ(program.rig.vfoMode[kSourceA], Mode::cw);
  EXPECT_EQ(program.rig.vfoMode[kSourceB], modeB);
  EXPECT_EQ(sourceLineText(program.panels.lines, kSourceB), lineB);
  EXPECT_EQ(row(2, 23, 41), "TR 14.195.00 CW  VA");
}

TEST_F(InformationReplyTest, IdenticalVfoReplyLeavesItsLineUnchangedAndTheFirstReportBuildsLineM) {
  start(onChannel(1, 45));  // working from VFO B: line A changes only with its reply
  handleReport();
  EXPECT_EQ(sourceLineText(program.panels.lines, kSourceM), " 7.074.00 USB 45")
      << "first report of the run";
  program.panels.lines.shown[kSourceA].hertz = 1;  // would be rewritten on a change
  turnRadio([](sim::RadioState& s) { s.vfo[1].frequency = 7'051'000; });
  handleReport();
  EXPECT_EQ(program.panels.lines.shown[kSourceA].hertz, 1);
  EXPECT_EQ(sourceLineText(program.panels.lines, kSourceB).substr(0, 9), " 7.051.00");
}

TEST_F(InformationReplyTest, TimeOutInTheMiddleLeavesThePanelsUndrawn) {
  start(onChannel(0, 45));
  // The failure opens an error box that waits for a key, so this Enter has to be provided before
  // the report is handled.
  w.world.keyboard.type(keys::character(keys::kEnter), 10 * kMicrosPerSecond);
  // Silence comes after start, so the report itself arrives and the first query, "fa;", is the one
  // left unanswered. The radio still logs what it hears.
  w.radio.setSilent(true);  // the report came; the radio says nothing more
  w.radio.receive("", w.clock.now());
  std::vector<std::string> heard = handleReport();
  EXPECT_TRUE(program.link.failed());
  EXPECT_EQ(heard, std::vector<std::string>{"fa;"}) << "nothing more is asked";
  // refreshSources fails and takeReport returns before drawStatusPanels, so the 19 cells of the
  // shown page stay blank.
  EXPECT_EQ(row(2, 23, 41), std::string(19, ' ')) << "no panels";
  EXPECT_EQ(w.world.console.beeps, 3);
}

TEST_F(InformationReplyTest, ReportsAheadOfEachReplyLeaveEveryValueRight) {
  RadioWorld ahead(onChannel(2, 95), /*reportsAhead=*/true);
  startRadio(ahead, onChannel(2, 95));
  onInformationReply(ahead.program);
  const RigStatus& rig = ahead.program.rig;
  EXPECT_FALSE(ahead.program.link.failed());
  // The expected values are parsed from the radio's own reply texts, so each whole reply is
  // compared. Index 0 of lastMemory is the receive half, index 1 the transmit half.
  EXPECT_EQ(rig.lastVfo[kSourceA], parseVfoReply(ahead.radio.frequencyReply(0)));
  EXPECT_EQ(rig.lastVfo[kSourceB], parseVfoReply(ahead.radio.frequencyReply(1)));
  EXPECT_EQ(rig.lastMemory[0], parseMemoryReply(ahead.radio.memoryReply(0, 95)));
  EXPECT_EQ(rig.lastMemory[1], parseMemoryReply(ahead.radio.memoryReply(1, 95)));
}

}  // namespace
}  // namespace quindle
