#include "platform/serial_port_posix.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "kit/scratch_directory.h"
#include "platform/exit_guard.h"

namespace quindle {
namespace {

namespace fs = std::filesystem;

// A pseudo-terminal standing in for the USB-serial adapter, linked into a
// fresh working directory as COM1 (or another spelling).
class SerialPortPosixTest : public ::testing::Test {
 protected:
  void SetUp() override {
    directory_ = scratch_.path();
    char name[256];
    ASSERT_EQ(::openpty(&master_, &slave_, name, nullptr, nullptr), 0);
    slaveName_ = name;
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    ASSERT_EQ(::tcgetattr(slave_, &original_), 0);
  }
  void TearDown() override {
    if (master_ >= 0) ::close(master_);
    if (slave_ >= 0) ::close(slave_);
  }

  void link(const std::string& entry, const std::string& target) {
    ASSERT_EQ(::symlink(target.c_str(), (directory_ + "/" + entry).c_str()), 0);
  }
  void linkCom1() { link("COM1", slaveName_); }

  termios slaveSettings() {
    termios now{};
    EXPECT_EQ(::tcgetattr(slave_, &now), 0);
    return now;
  }

  // What the port sent, as the master sees it within a second.
  std::string readMaster(std::size_t want) {
    std::string got;
    auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (got.size() < want && std::chrono::steady_clock::now() < giveUp) {
      pollfd p{master_, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      char chunk[256];
      ssize_t n = ::read(master_, chunk, sizeof chunk);
      if (n > 0) got.append(chunk, static_cast<std::size_t>(n));
    }
    return got;
  }

  // Waits until the port has at least `want` characters or a second passes.
  int waitAvailable(PosixSerialPort& port, int want) {
    auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    int have = port.available();
    while (have < want && std::chrono::steady_clock::now() < giveUp) {
      pollfd p{port.descriptor(), POLLIN, 0};
      ::poll(&p, 1, 50);
      have = port.available();
    }
    return have;
  }

  testkit::ScratchDirectory scratch_;
  std::string directory_;
  std::string slaveName_;
  int master_ = -1;
  int slave_ = -1;
  termios original_{};
};

TEST_F(SerialPortPosixTest, AppliesLineSettings) {
  linkCom1();
  PosixSerialPort port(directory_);
  std::string error;
  ASSERT_TRUE(port.open('1', error)) << error;

  termios line = slaveSettings();
  EXPECT_EQ(::cfgetispeed(&line), B4800);
  EXPECT_EQ(::cfgetospeed(&line), B4800);
  EXPECT_EQ(line.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_EQ(line.c_cflag & (PARENB | CRTSCTS), 0u);
  EXPECT_EQ(line.c_cflag & CSTOPB, static_cast<tcflag_t>(CSTOPB)) << "two stop bits";
  EXPECT_EQ(line.c_cflag & (CLOCAL | CREAD), static_cast<tcflag_t>(CLOCAL | CREAD));
  EXPECT_EQ(line.c_iflag & (IXON | IXOFF | ICRNL | ISTRIP), 0u);
  EXPECT_EQ(line.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
  EXPECT_EQ(line.c_oflag & OPOST, 0u);
  EXPECT_EQ(line.c_cc[VMIN], 0);
  EXPECT_EQ(line.c_cc[VTIME], 0);
}

TEST_F(SerialPortPosixTest, FindsComEntryInAnyLetterCase) {
  for (const char* entry : {"COM1", "com1", "cOm1"}) {
    SCOPED_TRACE(entry);
    link(entry, slaveName_);
    PosixSerialPort port(directory_);
    std::string error;
    EXPECT_TRUE(port.open('1', error)) << error;
    EXPECT_EQ(port.devicePathFor('1'), directory_ + "/" + entry);
    port.close();
    fs::remove(directory_ + "/" + entry);
  }
}

TEST_F(SerialPortPosixTest, WithoutComEntryUsesSystemPort) {
  linkCom1();
  PosixSerialPort port(directory_);
  EXPECT_EQ(port.devicePathFor('2'), "/dev/ttyS1");
  EXPECT_EQ(port.devicePathFor('9'), "/dev/ttyS8");

  if (fs::exists("/dev/ttyS8")) GTEST_SKIP() << "this machine has a /dev/ttyS8";
  std::string error;
  EXPECT_FALSE(port.open('9', error));
  EXPECT_EQ(error, "/dev/ttyS8: No such file or directory");
  EXPECT_FALSE(port.isOpen());
  EXPECT_EQ(port.openFault(), PortFault::notFound);
  EXPECT_EQ(port.device(), "/dev/ttyS8");
}

TEST_F(SerialPortPosixTest, RefusesBadPortDigits) {
  PosixSerialPort port(directory_);
  for (char digit : {'0', 'A', ' ', '\0'}) {
    SCOPED_TRACE(static_cast<int>(digit));
    std::string error;
    EXPECT_FALSE(port.open(digit, error));
    EXPECT_NE(error.find("1 to 9"), std::string::npos) << error;
    EXPECT_FALSE(port.isOpen());
    EXPECT_EQ(port.descriptor(), -1);
  }
}

TEST_F(SerialPortPosixTest, FailureNamesEntryTargetAndReason) {
  link("COM1", "/nonexistent/ttyUSB7");
  std::FILE* plain = std::fopen((directory_ + "/COM2").c_str(), "w");
  ASSERT_NE(plain, nullptr);
  std::fclose(plain);
  PosixSerialPort port(directory_);
  std::string error;

  EXPECT_FALSE(port.open('1', error));
  EXPECT_EQ(error, "COM1 (/nonexistent/ttyUSB7): No such file or directory");

  EXPECT_FALSE(port.open('2', error));
  EXPECT_EQ(error, "COM2: not a serial port");
  EXPECT_FALSE(port.isOpen());
}

// Every way an open fails, each in a working directory of its own: the fault
// the operator is told of and the device named to them.
TEST_F(SerialPortPosixTest, EachOpenFailureIsClassifiedAndNamesTheDeviceTried) {
  std::unique_ptr<PosixSerialPort> holder;  // another program on the port
  struct Case {
    const char* what;
    char digit;
    // Prepares directory `dir`; returns the device expected in device().
    std::function<std::string(const std::string& dir)> prepare;
    PortFault fault;
  };
  auto linkEntry = [](const std::string& dir, const std::string& entry, const std::string& target) {
    EXPECT_EQ(::symlink(target.c_str(), (dir + "/" + entry).c_str()), 0);
  };
  auto writeFile = [](const std::string& path) {
    std::FILE* plain = std::fopen(path.c_str(), "w");
    EXPECT_NE(plain, nullptr);
    if (plain != nullptr) std::fclose(plain);
  };
  const Case cases[] = {
      {"COM1 links to an adapter that is gone", '1',
       [&](const std::string& dir) {
         linkEntry(dir, "COM1", "/nonexistent/ttyUSB7");
         return std::string("/nonexistent/ttyUSB7");
       },
       PortFault::notFound},
      {"com3 links by a relative name to nothing", '3',
       [&](const std::string& dir) {
         linkEntry(dir, "com3", "ttyUSB9");
         return (fs::canonical(dir) / "ttyUSB9").string();
       },
       PortFault::notFound},
      {"COM1 links to a missing device file", '1',
       [&](const std::string& dir) {
         linkEntry(dir, "COM1", "/dev/quindle-no-such-tty");
         return std::string("/dev/quindle-no-such-tty");
       },
       PortFault::notFound},
      {"COM2 is a regular file", '2',
       [&](const std::string& dir) {
         writeFile(dir + "/COM2");
         return (fs::canonical(dir) / "COM2").string();
       },
       PortFault::notSerial},
      {"COM1 links to /dev/null", '1',
       [&](const std::string& dir) {
         linkEntry(dir, "COM1", "/dev/null");
         return std::string("/dev/null");
       },
       PortFault::notSerial},
      {"COM1 is held by another port", '1',
       [&](const std::string& dir) {
         linkEntry(dir, "COM1", slaveName_);
         holder = std::make_unique<PosixSerialPort>(dir);
         std::string error;
         EXPECT_TRUE(holder->open('1', error)) << error;
         return slaveName_;
       },
       PortFault::inUse},
      {"digit 0", '0', [](const std::string&) { return std::string(); }, PortFault::badDigit},
      {"digit x", 'x', [](const std::string&) { return std::string(); }, PortFault::badDigit},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testkit::ScratchDirectory dir;
    const std::string device = c.prepare(dir.path());
    PosixSerialPort port(dir.path());
    std::string error;
    EXPECT_FALSE(port.open(c.digit, error));
    EXPECT_FALSE(port.isOpen());
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(port.openFault(), c.fault);
    EXPECT_EQ(port.device(), device);
    holder.reset();
  }
}

TEST_F(SerialPortPosixTest, FileTheUserMayNotOpenIsNoPermission) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may open any file";
  const std::string file = directory_ + "/COM1";
  std::FILE* plain = std::fopen(file.c_str(), "w");
  ASSERT_NE(plain, nullptr);
  std::fclose(plain);
  ASSERT_EQ(::chmod(file.c_str(), 0), 0);
  PosixSerialPort port(directory_);
  std::string error;
  EXPECT_FALSE(port.open('1', error));
  EXPECT_EQ(port.openFault(), PortFault::noPermission);
  EXPECT_EQ(port.device(), fs::canonical(file).string());
}

// The operator knows the device, not the link: a by-id style chain of links
// ends at the device itself, and a relative link is read from the directory.
TEST_F(SerialPortPosixTest, DeviceIsWhereTheComEntryLeads) {
  const fs::path slave = slaveName_;
  const std::string byId = directory_ + "/usb-FTDI_FT232R_USB_UART-if00-port0";
  ASSERT_EQ(::symlink(slaveName_.c_str(), byId.c_str()), 0);
  const std::string relative = fs::path(slave).lexically_relative(fs::canonical(directory_));
  struct Case {
    const char* what;
    std::string target;
    std::string route;  // as the first-contact check shows it
  };
  const Case cases[] = {
      {"the device itself", slaveName_, "COM1 -> " + slaveName_},
      {"a chain of links", byId, "COM1 -> " + byId + " -> " + slaveName_},
      {"a relative link to a link", "usb-FTDI_FT232R_USB_UART-if00-port0",
       "COM1 -> usb-FTDI_FT232R_USB_UART-if00-port0 -> " + slaveName_},
      {"a relative path to the device", relative, "COM1 -> " + relative + " -> " + slaveName_},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(directory_ + "/COM1");
    link("COM1", c.target);
    PosixSerialPort port(directory_);
    std::string error;
    ASSERT_TRUE(port.open('1', error)) << error;
    EXPECT_EQ(port.device(), slaveName_);
    EXPECT_EQ(port.deviceRoute(), c.route);
    EXPECT_EQ(port.openFault(), PortFault::none);
  }
}

// The adapter pulled and plugged in again: its stable name goes away with it
// and comes back leading to another device, which the next open finds
// through the same COM1.
TEST_F(SerialPortPosixTest, AReplugIsFoundThroughTheStableNameOnTheNextOpen) {
  const std::string byId = directory_ + "/usb-FTDI_FT232R_USB_UART_A1B2C3-if00-port0";
  ASSERT_EQ(::symlink(slaveName_.c_str(), byId.c_str()), 0);
  link("COM1", byId);
  PosixSerialPort port(directory_);
  std::string error;
  ASSERT_TRUE(port.open('1', error)) << error;
  ASSERT_EQ(port.device(), slaveName_);

  ::close(master_);  // pulled
  master_ = -1;
  ASSERT_TRUE(::unlink(byId.c_str()) == 0);
  EXPECT_TRUE(port.lost());
  EXPECT_FALSE(port.open('1', error));
  EXPECT_EQ(port.openFault(), PortFault::notFound);

  int master = -1;
  int slave = -1;
  char name[256];
  ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
  ASSERT_NE(std::string(name), slaveName_);
  ASSERT_EQ(::symlink(name, byId.c_str()), 0);  // plugged in again
  EXPECT_TRUE(port.open('1', error)) << error;
  EXPECT_EQ(port.device(), name);
  EXPECT_FALSE(port.lost());
  EXPECT_TRUE(port.write("if;"));
  std::string heard;
  pollfd p{master, POLLIN, 0};
  if (::poll(&p, 1, 1000) > 0) {
    char chunk[16];
    const ssize_t n = ::read(master, chunk, sizeof chunk);
    if (n > 0) heard.assign(chunk, static_cast<std::size_t>(n));
  }
  EXPECT_EQ(heard, "if;") << "the new device is the one written to";
  port.close();
  ::close(master);
  ::close(slave);
}

TEST_F(SerialPortPosixTest, SecondOpenIsRefusedWhileFirstHoldsPort) {
  linkCom1();
  PosixSerialPort first(directory_);
  PosixSerialPort second(directory_);
  std::string error;
  ASSERT_TRUE(first.open('1', error)) << error;

  EXPECT_FALSE(second.open('1', error));
  EXPECT_NE(error.find("in use by another program"), std::string::npos) << error;
  EXPECT_EQ(error.find("COM1 (" + slaveName_ + ")"), 0u) << error;
  EXPECT_EQ(second.openFault(), PortFault::inUse);
  // The refused open must not have touched the first one's settings.
  termios line = slaveSettings();
  EXPECT_EQ(::cfgetospeed(&line), B4800);

  first.close();
  EXPECT_TRUE(second.open('1', error)) << error;
  EXPECT_EQ(second.openFault(), PortFault::none) << "a success forgets the earlier fault";
}

TEST_F(SerialPortPosixTest, RestoresOriginalSettings) {
  linkCom1();
  auto expectOriginal = [&] {
    termios now = slaveSettings();
    EXPECT_EQ(now.c_iflag, original_.c_iflag);
    EXPECT_EQ(now.c_oflag, original_.c_oflag);
    EXPECT_EQ(now.c_cflag, original_.c_cflag);
    EXPECT_EQ(now.c_lflag, original_.c_lflag);
    EXPECT_EQ(::cfgetospeed(&now), ::cfgetospeed(&original_));
  };
  std::string error;
  {
    SCOPED_TRACE("close");
    PosixSerialPort port(directory_);
    ASSERT_TRUE(port.open('1', error)) << error;
    port.close();
    expectOriginal();
  }
  {
    SCOPED_TRACE("end of the program on a signal");
    PosixSerialPort port(directory_);
    ASSERT_TRUE(port.open('1', error)) << error;
    runUndos();
    expectOriginal();
  }
}

TEST_F(SerialPortPosixTest, WriteReachesLineUnchanged) {
  linkCom1();
  PosixSerialPort port(directory_);
  std::string error;
  ASSERT_TRUE(port.open('1', error)) << error;

  const std::string command = "fa00014200000;\r\nif;";
  EXPECT_TRUE(port.write(command));
  EXPECT_EQ(readMaster(command.size()), command);
}

// A pseudo-terminal takes everything at once and has no line time of its
// own, so the port's own account says how long a command needs at 4800 baud
// and 11 bits a character, from the moment it was written.
TEST_F(SerialPortPosixTest, TimeUntilSentCountsElevenBitsACharacterFromTheWrite) {
  linkCom1();
  PosixSerialPort port(directory_);
  std::string error;
  ASSERT_TRUE(port.open('1', error)) << error;
  EXPECT_EQ(port.timeUntilSent(), 0) << "nothing written yet";

  const auto written = std::chrono::steady_clock::now();
  ASSERT_TRUE(port.write("FA00014275001;"));
  ASSERT_TRUE(port.write("ru;"));  // after the first, not beside it
  const Micros left = port.timeUntilSent();
  const auto since = std::chrono::duration_cast<std::chrono::microseconds>(
                         std::chrono::steady_clock::now() - written)
                         .count();
  EXPECT_LE(left, lineTime(17));
  EXPECT_GE(left, lineTime(17) - since - 1);
  EXPECT_EQ(lineTime(17), 38'959) << "17 characters of 11 bits at 4800 baud";
  ::usleep(static_cast<useconds_t>(lineTime(17) + 5'000));
  EXPECT_EQ(port.timeUntilSent(), 0);
  EXPECT_NO_FATAL_FAILURE(port.drain());
  EXPECT_EQ(readMaster(17), "FA00014275001;ru;");
}

// The last words on Quit must leave at 4800 baud before the original
// settings (another speed, perhaps) come back: close waits out their line
// time even where the system's queue is empty at once.
TEST_F(SerialPortPosixTest, CloseLetsTheLastCommandLeaveBeforeRestoringTheSettings) {
  linkCom1();
  PosixSerialPort port(directory_);
  std::string error;
  ASSERT_TRUE(port.open('1', error)) << error;
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(port.write("ai0;rx;"));
  port.close();
  const auto tookUs = std::chrono::duration_cast<std::chrono::microseconds>(
                          std::chrono::steady_clock::now() - start)
                          .count();
  EXPECT_GE(tookUs, lineTime(7));
  EXPECT_LT(tookUs, 500'000);
  EXPECT_EQ(readMaster(7), "ai0;rx;");
  EXPECT_EQ(slaveSettings().c_cflag, original_.c_cflag);
}

// When a signal ends the program, the exit guard's farewell sends the port's
// last words before any setting is restored; a closed port says nothing, and
// a line that takes nothing more does not hold the end up.
TEST_F(SerialPortPosixTest, TheFarewellSendsTheLastWordsWithoutBlocking) {
  struct Case {
    const char* what;
    std::string lastWords;
    bool closeFirst;
    bool lineFull;
    std::string heard;
  };
  const Case cases[] = {
      {"open, with last words", "ai0;rx;", false, false, "ai0;rx;"},
      {"open, none given", "", false, false, ""},
      {"closed before the end", "ai0;rx;", true, false, ""},
      {"a line that takes nothing more", "ai0;rx;", false, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    std::filesystem::remove(directory_ + "/COM1");
    linkCom1();
    PosixSerialPort port(directory_);
    port.setLastWords(c.lastWords);
    std::string error;
    ASSERT_TRUE(port.open('1', error)) << error;
    if (c.lineFull) {
      // Nobody reads the far end: fill what the system holds for it.
      const std::string junk(4096, 'x');
      while (::write(port.descriptor(), junk.data(), junk.size()) > 0) {
      }
    }
    if (c.closeFirst) port.close();
    const auto start = std::chrono::steady_clock::now();
    runUndos();
    const auto tookMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now() - start)
                            .count();
    EXPECT_LT(tookMs, 1000) << "bounded";
    if (!c.lineFull) {
      std::string heard = readMaster(c.heard.size());
      ::usleep(50'000);  // and nothing after it
      char more[64];
      const ssize_t extra = ::read(master_, more, sizeof more);
      if (extra > 0) heard.append(more, static_cast<std::size_t>(extra));
      EXPECT_EQ(heard, c.heard);
      termios now = slaveSettings();
      EXPECT_EQ(now.c_cflag, original_.c_cflag) << "and the settings are back";
    }
  }
}

TEST_F(SerialPortPosixTest, ReadTakesCountAndKeepsSurplus) {
  linkCom1();
  PosixSerialPort port(directory_);
  std::string error;
  ASSERT_TRUE(port.open('1', error)) << error;

  const std::string reply = "FA00014200000;\rIF";
  ASSERT_EQ(::write(master_, reply.data(), reply.size()), static_cast<ssize_t>(reply.size()));
  ASSERT_EQ(waitAvailable(port, static_cast<int>(reply.size())), static_cast<int>(reply.size()));

  // Everything now sits in the port's buffer: a wait on the descriptor must
  // not wake for characters already counted.
  pollfd p{port.descriptor(), POLLIN, 0};
  EXPECT_EQ(::poll(&p, 1, 0), 0);

  EXPECT_EQ(port.read(14), "FA00014200000;");
  EXPECT_EQ(port.available(), 3);
  EXPECT_EQ(port.read(0), "");
  EXPECT_EQ(port.read(100), "\rIF");
  EXPECT_EQ(port.available(), 0);
  EXPECT_EQ(port.read(5), "");
}

TEST_F(SerialPortPosixTest, StaleInputIsDiscardedOnOpen) {
  linkCom1();
  ASSERT_EQ(::write(master_, "old", 3), 3);
  ::usleep(50'000);
  PosixSerialPort port(directory_);
  std::string error;
  ASSERT_TRUE(port.open('1', error)) << error;
  ASSERT_EQ(::write(master_, "new", 3), 3);
  ASSERT_EQ(waitAvailable(port, 3), 3);
  EXPECT_EQ(port.read(10), "new");
}

// Both ways a device goes away: the far end of the line closes (reads fail
// with EIO), or the line is hung up as when a USB adapter is pulled (reads
// return nothing and only poll shows the hang-up).
class SerialPortPosixVanishTest : public SerialPortPosixTest,
                                  public ::testing::WithParamInterface<bool> {};

TEST_P(SerialPortPosixVanishTest, VanishedDeviceReadsAsSilence) {
  const bool hangUp = GetParam();
  linkCom1();
  PosixSerialPort port(directory_);
  std::string error;
  ASSERT_TRUE(port.open('1', error)) << error;
  ASSERT_EQ(::write(master_, "IF0", 3), 3);
  ASSERT_EQ(waitAvailable(port, 3), 3);
  EXPECT_FALSE(port.lost());

  if (hangUp) {
    // The hang-up needs CAP_SYS_ADMIN, and an emulator that passes it on.
    if (::ioctl(slave_, TIOCVHANGUP) != 0) {
      GTEST_SKIP() << "the hang-up was refused: " << std::strerror(errno);
    }
  } else {
    ::close(master_);
    master_ = -1;
  }
  // Known at once, before any read or write meets the hang-up.
  EXPECT_TRUE(port.lost());
  EXPECT_EQ(port.available(), 3);  // what had arrived is kept
  EXPECT_EQ(port.read(3), "IF0");
  EXPECT_EQ(port.available(), 0);
  // A hung-up descriptor is always readable; offering it would make every
  // wait return at once.
  EXPECT_EQ(port.descriptor(), -1);
  EXPECT_FALSE(port.write("if;"));
  EXPECT_TRUE(port.lost());
  EXPECT_TRUE(port.isOpen());
  port.close();
  EXPECT_FALSE(port.isOpen());
  EXPECT_FALSE(port.lost());
}

INSTANTIATE_TEST_SUITE_P(Ways, SerialPortPosixVanishTest, ::testing::Values(false, true),
                         [](const auto& param) { return param.param ? "HungUp" : "FarEndClosed"; });

}  // namespace
}  // namespace quindle
