// The in-process line to the simulated radio, measured on the fake clock.
#include <gtest/gtest.h>

#include "kit/fake_time.h"
#include "kit/sim_link.h"

namespace quindle::testkit {
namespace {

constexpr Micros kMs = 1000;

// The fixture for most tests here: a radio with default settings and its line already open. A
// failed open is reported by EXPECT, because gtest's fatal ASSERT macros cannot be used in a
// constructor.
struct Line {
  Line() {
    std::string error;
    EXPECT_TRUE(port.open('1', error)) << error;
    waiter.addSource(&port);
  }
  // The order of the members matters. The waiter is built from the clock, and the port from the
  // radio and the clock, so both must be declared before their users.
  FakeClock clock;
  FakeWaiter waiter{clock};
  sim::Ts440 radio;
  SimulatedSerialPort port{radio, clock};
};

TEST(SimulatedSerialPort, AnInformationReplyTakes79MsAt4800Baud) {
  Line line;
  line.clock.advanceTo(500 * kMs);
  ASSERT_TRUE(line.port.write("if;"));
  EXPECT_EQ(line.port.available(), 0);
  // The reply starts once the command's ";" has arrived.
  const Micros heard = 500 * kMs + lineTime(3);
  // By pacedTime the 37th character is due 77.084 ms after the command is heard and the 38th after
  // 79.167 ms, so the checks at 79 and 80 ms fall on either side of the final ";".
  line.clock.advanceTo(heard + 79 * kMs);
  EXPECT_EQ(line.port.available(), 37);
  line.clock.advanceTo(heard + 80 * kMs);
  EXPECT_EQ(line.port.available(), 38);
  EXPECT_EQ(line.port.read(38), line.radio.informationReply());
  EXPECT_EQ(line.port.written, "if;");
}

TEST(SimulatedSerialPort, TheFakeWaiterWakesForEachCharacterAndNeverEarly) {
  Line line;
  line.port.write("fa;");
  std::string reply;
  while (reply.size() < 14) {
    const Micros before = line.clock.now();
    line.waiter.wait(kNoDeadline, true);
    ASSERT_GT(line.clock.now(), before);  // a wait always moves time on
    reply += line.port.read(100);
  }
  EXPECT_EQ(reply, "FA00014195000;");
  // An exact sum: any wake before or after a character's time would show here. The reply's share
  // is 29 167 microseconds.
  EXPECT_EQ(line.clock.now(), lineTime(3) + sim::Ts440::pacedTime(14));
  EXPECT_THROW(line.waiter.wait(kNoDeadline, true), WorldStalled);  // nothing more is coming
}

TEST(SimulatedSerialPort, UnsolicitedRepliesWakeTheWaiterAtTheirTime) {
  Line line;
  line.radio.setPaced(false);
  line.radio.setUnsolicited(2 * kMicrosPerSecond);
  line.waiter.wait(kNoDeadline, true);
  // The first report comes one period after the radio's latest time. With pacing off its 38
  // characters all carry that one time, so a single wait brings the whole reply.
  EXPECT_EQ(line.clock.now(), 2 * kMicrosPerSecond);
  EXPECT_EQ(line.port.available(), 38);
}

TEST(SimulatedSerialPort, AClosedPortLosesWhatArrivesAndAFreshOpenStartsClean) {
  Line line;
  line.radio.setPaced(false);
  line.port.write("if;");
  line.port.close();
  EXPECT_FALSE(line.port.write("fn1;"));
  EXPECT_EQ(line.radio.state().function, 0);  // the radio never heard it
  EXPECT_EQ(line.port.nextEventTime(), kNoDeadline);

  // Periods counted from the radio's latest time: the end of "if;".
  line.radio.setUnsolicited(kMicrosPerSecond);  // arrives while closed
  // The reports fall at 1 s and 2 s plus lineTime(3). The first passes while the port is closed
  // and must not show after the open; the second, checked below, proves that the radio kept its
  // rhythm.
  line.clock.advanceTo(1500 * kMs);
  std::string error;
  ASSERT_TRUE(line.port.open('1', error));
  EXPECT_EQ(line.port.available(), 0);
  line.clock.advanceTo(2000 * kMs + lineTime(3));
  EXPECT_EQ(line.port.available(), 38);
  // A partial read takes from the front and leaves the other 28 characters for the next one.
  EXPECT_EQ(line.port.read(10), "IF00014195");
  EXPECT_EQ(line.port.available(), 28);
}

TEST(SimulatedSerialPort, OpenCanBeMadeToFail) {
  FakeClock clock;
  sim::Ts440 radio;
  SimulatedSerialPort port(radio, clock);
  port.failOpen = true;
  std::string error;
  EXPECT_FALSE(port.open('2', error));
  EXPECT_FALSE(port.isOpen());
  EXPECT_NE(error.find("COM2"), std::string::npos);
  // A failed attempt counts as an open too.
  EXPECT_EQ(port.opens, 1);
  EXPECT_FALSE(port.write("if;"));
}

// A line that goes away mid-reply: the part that came is kept, nothing more
// comes and nothing reaches the radio, until a fresh open.
TEST(SimulatedSerialPort, ALineThatGoesAwayIsLostUntilTheNextOpen) {
  Line line;
  ASSERT_TRUE(line.port.write("if;"));
  // The command needs 6.875 ms at eleven bits a character, which leaves time for about 15 of the
  // 38 reply characters.
  line.clock.advanceTo(40 * kMs);
  const int arrived = line.port.available();
  ASSERT_GT(arrived, 0);
  ASSERT_LT(arrived, 38);
  EXPECT_FALSE(line.port.lost());

  line.port.hangUp();
  EXPECT_TRUE(line.port.lost());
  // Far beyond the end of the reply, so the unchanged count shows that its remainder was dropped
  // and not merely late.
  line.clock.advanceTo(200 * kMs);
  EXPECT_EQ(line.port.available(), arrived);
  EXPECT_EQ(line.port.nextEventTime(), kNoDeadline);
  const std::size_t heard = line.radio.log().size();
  EXPECT_FALSE(line.port.write("fa;"));
  EXPECT_EQ(line.radio.log().size(), heard);

  // Closing clears the lost mark; after the fresh open the unread part of the old reply is gone as
  // well.
  line.port.close();
  EXPECT_FALSE(line.port.lost());
  std::string error;
  ASSERT_TRUE(line.port.open('1', error)) << error;
  EXPECT_FALSE(line.port.lost());
  EXPECT_EQ(line.port.available(), 0);
  ASSERT_TRUE(line.port.write("if;"));
  line.clock.advanceTo(400 * kMs);
  EXPECT_EQ(line.port.read(38), line.radio.informationReply());
}

TEST(SimulatedSerialPort, AFailedOpenReportsTheChosenFaultAndDevice) {
  FakeClock clock;
  sim::Ts440 radio;
  SimulatedSerialPort port(radio, clock);
  port.failOpen = true;
  port.openFailure = PortFault::inUse;
  port.deviceName = "/dev/ttyUSB0";
  std::string error;
  EXPECT_FALSE(port.open('1', error));
  EXPECT_EQ(port.openFault(), PortFault::inUse);
  EXPECT_EQ(port.device(), "/dev/ttyUSB0");
  EXPECT_EQ(error, "/dev/ttyUSB0: in use by another program");
  // The same port object is used again, so a successful open has to clear the fault left by the
  // failed one.
  port.failOpen = false;
  EXPECT_TRUE(port.open('1', error)) << error;
  EXPECT_EQ(port.openFault(), PortFault::none);
}

}  // namespace
}  // namespace quindle::testkit
