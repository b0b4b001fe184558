// The whole program when its serial port fails: the communication-error box
// names the device that was tried and says, in the operator's words, what
// went wrong; Esc on the box ends the program with exit status 1.
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <functional>
#include <memory>

#include "core/startup.h"
#include "kit/radio_world.h"
#include "kit/session_keys.h"
#include "kit/test_world.h"
#include "platform/serial_port_posix.h"
#include "program/program.h"

namespace quindle {
namespace {

using testkit::cellsText;
using testkit::RadioWorld;
using testkit::TestWorld;

constexpr int kDeviceRow = 5;
constexpr int kDetailRow = 14;

// The box's inner row `row`, all 23 columns.
std::string boxRow(const Page& page, int row) {
  return cellsText(page, row, 30, 52);
}
std::string padded(std::string text) {
  text.resize(23, ' ');
  return text;
}

std::string configFor(char digit) {
  return std::string(1, digit) + "DEMO            1721";
}

// Runs the program until it ends on Esc, typed at 2 s; `shown` is the page
// the operator saw at 1 s, with the box up.
int runUntilEscFromTheBox(TestWorld& world, Page& shown) {
  world.actions.at(kSecond, [&] { shown = world.shownPage(); });
  world.keyboard.type(keys::character(keys::kEsc), 2 * kSecond);
  return runProgram(world.program);
}

TEST(PortFaultsTest, EachOpenFaultShowsItsReasonAndTheDeviceTried) {
  struct Case {
    const char* what;
    char digit;
    PortFault fault;
    const char* device;  // what the port names as tried
    const char* deviceLine;
    const char* detailLine;
  };
  const Case cases[] = {
      {"no such device", '1', PortFault::notFound, "/dev/ttyUSB0", "/dev/ttyUSB0", "not found"},
      {"no permission", '2', PortFault::noPermission, "/dev/ttyS1", "/dev/ttyS1",
       "no access: join dialout"},
      {"no terminal", '1', PortFault::notSerial, "/dev/null", "/dev/null", "not a serial device"},
      {"held by another program", '1', PortFault::inUse, "/dev/serial/by-id/port0",
       "/dev/serial/by-id/port0", "in use elsewhere"},
      {"a digit that names no port", '0', PortFault::badDigit, "", "", "no such port digit"},
      {"anything else, with a long device name", '1', PortFault::other,
       "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0", "..._A50285BI-if00-port0",
       "would not open"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestWorld world;
    world.directory.write("quindle.def", configFor(c.digit));
    world.directory.write("DEMO.MRY", testkit::emptyMemoryFile());
    world.fakeSerial.failOpen = true;
    world.fakeSerial.openFailure = c.fault;
    world.fakeSerial.deviceName = c.device;
    Page shown{};
    EXPECT_EQ(runUntilEscFromTheBox(world, shown), 1);

    EXPECT_EQ(cellsText(shown, 4, 33, 49), std::string("I/O ERROR: COMM ") + c.digit);
    EXPECT_EQ(boxRow(shown, kDeviceRow), padded(c.deviceLine));
    EXPECT_EQ(boxRow(shown, kDetailRow), padded(c.detailLine));
    EXPECT_EQ(cellsText(shown, 6, 31, 50), "The TS-440S does not");
    EXPECT_EQ(cellsText(shown, 13, 31, 50), "or ESC for DOS exit.");
    EXPECT_EQ(world.fakeSerial.opens, 1);
    EXPECT_EQ(world.fakeSerial.written, "");
    EXPECT_EQ(cellsText(world.shownPage(), 5, 1, 80), std::string(80, ' ')) << "the box is gone";
  }
}

// The same with the real port on files of a working directory of its own: what
// the system says reaches the box as the operator's words.
TEST(PortFaultsTest, RealPortFaultsReachTheBox) {
  int master = -1;
  int slave = -1;
  char slaveName[256];
  ASSERT_EQ(::openpty(&master, &slave, slaveName, nullptr, nullptr), 0);
  struct Case {
    const char* what;
    char digit;
    const char* comTarget;  // what COM1 links to; null for no link
    bool holdPort;          // another program has the port open
    std::string deviceLine;
    const char* detailLine;
  };
  const Case cases[] = {
      {"COM1 links to an adapter that is gone", '1', "/nonexistent/ttyUSB7", false,
       "/nonexistent/ttyUSB7", "not found"},
      {"COM1 links to /dev/null", '1', "/dev/null", false, "/dev/null", "not a serial device"},
      {"COM1 is held by another program", '1', slaveName, true, slaveName, "in use elsewhere"},
      {"digit 0", '0', nullptr, false, "", "no such port digit"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testkit::ScratchDirectory portDirectory;
    if (c.comTarget != nullptr) {
      ASSERT_EQ(::symlink(c.comTarget, portDirectory.file("COM1").c_str()), 0);
    }
    PosixSerialPort holder(portDirectory.path());
    std::string error;
    if (c.holdPort) {
      ASSERT_TRUE(holder.open('1', error)) << error;
    }
    PosixSerialPort port(portDirectory.path());
    TestWorld world(&port);
    world.directory.write("quindle.def", configFor(c.digit));
    world.directory.write("DEMO.MRY", testkit::emptyMemoryFile());
    Page shown{};
    EXPECT_EQ(runUntilEscFromTheBox(world, shown), 1);

    EXPECT_EQ(boxRow(shown, kDeviceRow), padded(c.deviceLine));
    EXPECT_EQ(boxRow(shown, kDetailRow), padded(c.detailLine));
  }
  ::close(master);
  ::close(slave);
}

// The line goes away while the program runs, on the plain line and on one
// where the radio reports ahead of every reply: the box says so at once and
// names the device, and nothing more reaches the radio.
TEST(PortFaultsTest, LineThatGoesAwayWhileRunningShowsDisconnectedAndTheDevice) {
  for (bool reportsAhead : {false, true}) {
    SCOPED_TRACE(reportsAhead ? "reports ahead" : "plain line");
    RadioWorld w(sim::defaultStartState(), reportsAhead);
    w.writeFiles();
    w.port.deviceName = "/dev/ttyUSB0";
    w.world.keyboard.type(keys::character(' '), kSecond);  // the start-up prompt
    std::size_t heardBeforeHangUp = 0;
    w.world.actions.at(3 * kSecond, [&] {
      heardBeforeHangUp = w.radio.log().size();
      w.port.hangUp();
    });
    // Well before a reply time-out could have run out.
    Page shown{};
    w.world.actions.at(3 * kSecond + kSecond / 2, [&] { shown = w.world.shownPage(); });
    w.world.keyboard.type(keys::character(keys::kEsc), 5 * kSecond);
    w.world.waiter.setTimeLimit(10 * kSecond);
    EXPECT_EQ(runProgram(w.program), 1);

    EXPECT_EQ(boxRow(shown, kDeviceRow), padded("/dev/ttyUSB0"));
    EXPECT_EQ(boxRow(shown, kDetailRow), padded("port disconnected"));
    EXPECT_GT(heardBeforeHangUp, 0u);
    EXPECT_EQ(w.radio.log().size(), heardBeforeHangUp) << "nothing reached the radio after";
  }
}

// Esc on the box of an exchange that failed in the middle of an operation:
// the program ends there with status 1. Nothing of the operation goes on
// (no "ai1;", no frequency put back), nothing more reaches the line, and the
// screen is left cleared.
TEST(PortFaultsTest, EscOnTheBoxOfAnOperationEndsThereAndThen) {
  constexpr Micros kMain = 2 * kSecond;  // the main screen is up
  constexpr KeyPress kUp = keys::extended(keys::kScanUp);
  struct Case {
    const char* what;
    std::function<void(RadioWorld&)> script;
    Micros boxUp;  // when the box is surely shown
  };
  const Case cases[] = {
      {"Copy's read of the memory channel, from a radio gone silent",
       [](RadioWorld& w) {
         w.world.actions.at(kMain, [&w] { w.radio.setSilent(true); });
         w.world.keyboard.type(keys::function(5), kMain);
         w.world.keyboard.type("C", kMain + kSecond / 10);
         w.world.keyboard.type("A", kMain + 2 * kSecond / 10);
         w.world.keyboard.type("12\r", kMain + 3 * kSecond / 10);
       },
       kMain + 4 * kSecond},
      {"a frequency sweep's command, on a line that went away",
       [](RadioWorld& w) {
         w.world.keyboard.type(kUp, kMain);
         w.world.actions.at(kMain + kSecond / 5, [&w] { w.port.hangUp(); });
       },
       kMain + kSecond / 2},
      {"PgDn in a paused frequency sweep, on a line that went away",
       [kUp](RadioWorld& w) {
         w.world.directory.write("quindle.def", "1DEMO            1722");  // PgDn keys
         w.world.keyboard.type(kUp, kMain);
         w.world.keyboard.type(kUp, kMain + kSecond / 5);  // pause
         w.world.actions.at(kMain + 2 * kSecond / 5, [&w] { w.port.hangUp(); });
         w.world.keyboard.type(keys::extended(keys::kScanPgDn), kMain + 3 * kSecond / 5);
       },
       kMain + 4 * kSecond / 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RadioWorld w;
    w.writeFiles();
    w.world.keyboard.type(keys::character(' '), kSecond);  // the start-up prompt
    c.script(w);
    std::string shown;
    std::size_t writtenWithTheBoxUp = 0;
    w.world.actions.at(c.boxUp, [&] {
      shown = cellsText(w.world.shownPage(), 4, 33, 49);
      writtenWithTheBoxUp = w.port.written.size();
    });
    w.world.keyboard.type(keys::character(keys::kEsc), c.boxUp + kSecond);
    w.world.waiter.setTimeLimit(c.boxUp + 5 * kSecond);
    EXPECT_EQ(runProgram(w.program), 1);

    EXPECT_EQ(shown, "I/O ERROR: COMM 1");
    EXPECT_EQ(w.port.written.size(), writtenWithTheBoxUp) << w.port.written;
    EXPECT_FALSE(w.port.isOpen());
    EXPECT_EQ(w.port.opens, 1) << "no restart";
    for (int row = 1; row <= kScreenRows; ++row) {
      EXPECT_EQ(testkit::rowText(w.world.shownPage(), row), std::string(80, ' ')) << row;
    }
  }
}

// Leaving from the box with the set last known transmitting: "ai0;" and
// "rx;" are tried on the way out, as a signal's end sends them, the port
// opened anew when the failure left it gone, since the line may be back. The
// exit status is kept. A set on receive hears nothing, as before.
TEST(PortFaultsTest, LeavingTheBoxWhileTheSetTransmitsPutsItOnReceiveOnTheWayOut) {
  constexpr Micros kMain = 2 * kSecond;  // the main screen is up
  constexpr Micros kAway = kMain + kSecond;
  const auto pulled = [](RadioWorld& w) {
    w.port.hangUp();
    w.port.failOpen = true;
  };
  const auto pluggedBackIn = [](RadioWorld& w) { w.port.failOpen = false; };
  const auto stillAway = [](RadioWorld&) {};
  struct Case {
    const char* what;
    bool keyed;
    bool reconnect;
    std::function<void(RadioWorld&)> away;  // at kAway
    std::function<void(RadioWorld&)> back;  // a moment before the end
    Micros endAt;                           // Esc, or the terminal gone
    bool terminalGone;
    int status;
    Commands heard;  // by the radio from endAt on
  };
  const Commands lastWords = {"ai0;", "rx;"};
  const Case cases[] = {
      {"keyed, the adapter pulled and back", true, false, pulled, pluggedBackIn,
       kAway + 2 * kSecond, false, 1, lastWords},
      {"keyed, the adapter still away",
       true,
       false,
       pulled,
       stillAway,
       kAway + 2 * kSecond,
       false,
       1,
       {}},
      {"keyed, the radio switched off and found by --reconnect", true, true,
       [](RadioWorld& w) { w.radio.setSilent(true); }, stillAway, kAway + 20 * kSecond, false, 1,
       lastWords},
      {"receiving, the adapter back",
       false,
       false,
       pulled,
       pluggedBackIn,
       kAway + 2 * kSecond,
       false,
       1,
       {}},
      {"keyed, the terminal gone instead of Esc", true, true, pulled, pluggedBackIn,
       kAway + kSecond + kSecond / 2, true, 0, lastWords},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RadioWorld w;
    w.writeFiles();
    w.program.core.reconnect = c.reconnect;
    if (!c.reconnect) w.world.keyboard.type(keys::character(' '), kSecond);  // the prompt
    if (c.keyed) {
      w.world.directory.write("quindle.def", "1DEMO            1722");  // PgDn keys
      w.world.keyboard.type(keys::extended(keys::kScanPgDn), kMain);
    }
    w.world.actions.at(kAway, [&] { c.away(w); });
    w.world.actions.at(c.endAt - kSecond / 2, [&] { c.back(w); });
    bool boxUp = false;
    w.world.actions.at(c.endAt - 1, [&] {
      boxUp = cellsText(w.world.shownPage(), 4, 33, 49) == "I/O ERROR: COMM 1";
    });
    if (c.terminalGone) {
      w.world.keyboard.closeAt(c.endAt);
    } else {
      w.world.keyboard.type(keys::character(keys::kEsc), c.endAt);
    }
    w.world.waiter.setTimeLimit(c.endAt + 5 * kSecond);
    EXPECT_EQ(runProgram(w.program), c.status);

    EXPECT_TRUE(boxUp);
    Commands heard;
    for (const sim::HeardCommand& command : w.radio.log()) {
      if (command.at >= c.endAt) heard.push_back(command.text);
    }
    EXPECT_EQ(heard, c.heard);
    if (!c.heard.empty()) {
      EXPECT_FALSE(w.radio.state().transmitting) << "the set receives";
    }
    EXPECT_FALSE(w.port.isOpen());
  }
}

}  // namespace
}  // namespace quindle
