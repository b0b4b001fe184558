// PgDn against the simulated transceiver: transmit and receive when the
// configuration's transmit control allows it, the panels redrawn at once,
// and PgDn (the grey key, which a terminal cannot tell apart) during a
// frequency sweep.
#include <gtest/gtest.h>

#include "kit/operator_session.h"
#include "kit/session_keys.h"
#include "program/program.h"

namespace quindle {
namespace {

void allowTransmit(OperatorSession& s, char control) {
  s.w.world.directory.write("quindle.def", std::string("1DEMO            172") + control);
}

Commands transmitCommands(const OperatorSession& s) {
  Commands found;
  for (const std::string& heard : s.w.heard()) {
    if (heard == "TX;" || heard == "RX;" || heard == "tx;") found.push_back(heard);
  }
  return found;
}

TEST(TransmitTest, PgDnSwitchesToTransmitAndBackOnlyWithTransmitControlTwo) {
  struct Case {
    char control;
    int presses;
    Commands sent;
    bool transmitting;
  };
  const Case cases[] = {
      {'2', 1, {"TX;"}, true},
      {'2', 2, {"TX;", "RX;"}, false},  // twice quickly
      {'1', 1, {}, false},
      {'0', 2, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("transmit control ") + c.control + ", presses " +
                 std::to_string(c.presses));
    OperatorSession s;
    allowTransmit(s, c.control);
    for (int i = 0; i < c.presses; ++i) s.press(kAtMainScreen + i * 20 * kMs, kPgDn);
    // The panels as the toggle drew them, before any report of the radio.
    s.at(kAtMainScreen, [&] { s.w.radio.setSilent(true); });
    bool transmitPanel = false;
    bool receivePanel = false;
    s.at(kAtMainScreen + 500 * kMs, [&] {
      transmitPanel = s.panelHighlighted(6);
      receivePanel = s.panelHighlighted(2);
    });
    s.runUntil(kAtMainScreen + kSecond);
    EXPECT_EQ(transmitCommands(s), c.sent);
    EXPECT_EQ(s.program.rig.transmitting, c.transmitting);
    EXPECT_EQ(s.w.radio.state().transmitting, c.transmitting);
    EXPECT_EQ(transmitPanel, c.transmitting) << "TRANSMIT";
    EXPECT_EQ(receivePanel, !c.transmitting) << "RECEIVE";
  }
}

TEST(TransmitTest, PgDnDuringAFrequencySweepSwitchesToTransmitAndTheSweepGoesOn) {
  OperatorSession s;
  allowTransmit(s, '2');
  s.press(kAtMainScreen, kUp);
  s.press(kAtMainScreen + 300 * kMs, kPgDn);
  s.press(kAtMainScreen + 600 * kMs, kUp);     // pause
  s.press(kAtMainScreen + 800 * kMs, kRight);  // end
  s.runUntil(kAtMainScreen + 2 * kSecond);
  const std::vector<std::string> heard = s.w.heard();
  std::size_t before = 0;
  std::size_t after = 0;
  bool keyed = false;
  for (const std::string& h : heard) {
    if (h == "TX;") keyed = true;
    if (h.size() == 14 && h.compare(0, 2, "FA") == 0) ++(keyed ? after : before);
  }
  EXPECT_TRUE(keyed);
  EXPECT_GT(before, 3u);
  EXPECT_GT(after, 3u) << "the sweep went on";
  EXPECT_TRUE(s.w.radio.state().transmitting);
}

// The set reports the transmit VFO while it transmits with split; the
// panels still show what receives and what transmits, as before keying.
TEST(TransmitTest, WithSplitThePanelsKeepReceiveAndTransmitWhileTheSetReportsTheOtherVfo) {
  struct Case {
    const char* what;
    int function;
    int channel;
    std::vector<std::string> list;  // rows 2 and 3 from column 23
    std::string receive;            // row 3 from column 5, row 4 from column 8
    std::string transmit;           // rows 7 and 8 likewise
  };
  const std::string rule(19, '\xC4');
  const Case cases[] = {
      {"VFO A",
       0,
       0,
       {"RX 14.195.00 USB VA", "TX  7.050.00 LSB VB"},
       "14.195.00 USB   VA   ",
       " 7.050.00 LSB   VB   "},
      {"VFO B",
       1,
       0,
       {"RX  7.050.00 LSB VB", "TX 14.195.00 USB VA"},
       " 7.050.00 LSB   VB   ",
       "14.195.00 USB   VA   "},
      // From memory the channel receives and transmits (its transmit half
      // on 90-99), whatever the VFOs' split.
      {"channel 00",
       2,
       0,
       {"TR 14.230.00 USB 00", rule},
       "14.230.00 USB   00   ",
       "14.230.00 USB   00   "},
      {"channel 90",
       2,
       90,
       {"RX 14.195.00 USB 90", "TX 14.225.00 USB 90"},
       "14.195.00 USB   90   ",
       "14.225.00 USB   90   "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sim::RadioState start = sim::defaultStartState();
    start.function = c.function;
    start.channel = c.channel;
    start.split = true;
    OperatorSession s(start);
    allowTransmit(s, '2');
    s.press(kAtMainScreen, kPgDn);
    auto panels = [&] {
      return std::vector<std::string>{s.row(2, 23, 41), s.row(3, 23, 41),
                                      s.row(3, 5, 17) + s.row(4, 8, 15),
                                      s.row(7, 5, 17) + s.row(8, 8, 15)};
    };
    const std::vector<std::string> expected = {c.list[0], c.list[1], c.receive, c.transmit};
    std::vector<std::string> transmitting;
    bool transmitPanel = false;
    s.at(kAtMainScreen + kSecond, [&] {
      transmitting = panels();
      transmitPanel = s.panelHighlighted(6) && !s.panelHighlighted(2);
    });
    s.press(kAtMainScreen + 2 * kSecond, kPgDn);
    s.runUntil(kAtMainScreen + 3 * kSecond);
    ASSERT_TRUE(s.w.radio.state().split);
    EXPECT_EQ(transmitting, expected);
    EXPECT_TRUE(transmitPanel);
    EXPECT_EQ(panels(), expected) << "receiving again";
  }
}

}  // namespace
}  // namespace quindle
