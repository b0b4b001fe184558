// ts440sim on a real pseudo-terminal, reached with the program's own serial
// port code; and the whole program run against it in tmux.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "kit/quindle_e2e.h"
#include "kit/scratch_directory.h"
#include "platform/serial_port_posix.h"

namespace quindle::testkit {
namespace {

const std::string kSimulator = std::string(QUINDLE_BINARY_DIR) + "/ts440sim";

// Sends `command` and collects `length` characters, waiting on the port's
// descriptor for at most three seconds, as the program's exchange would.
std::string exchange(PosixSerialPort& port, const std::string& command, std::size_t length) {
  if (!port.write(command)) return "(write failed)";
  std::string reply;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  // Ends at `length` characters or at the deadline, so a missing reply comes back short and fails
  // the caller's comparison instead of hanging the test.
  while (reply.size() < length && std::chrono::steady_clock::now() < deadline) {
    pollfd want{port.descriptor(), POLLIN, 0};
    // Waits in slices of 50 ms so that the deadline is looked at again. The result is not needed:
    // the read below runs either way and asks for no more than is still missing.
    poll(&want, 1, 50);
    reply += port.read(static_cast<int>(length - reply.size()));
  }
  return reply;
}

bool isLink(const std::string& path) {
  // lstat looks at the entry itself, so a link whose target is gone still counts; nothing at
  // `path` gives false.
  struct stat entry {};
  return lstat(path.c_str(), &entry) == 0 && S_ISLNK(entry.st_mode);
}

std::string readText(const ScratchDirectory& directory, const std::string& name) {
  return directory.read(name);
}

TEST(Ts440SimE2e, AnswersIfWith38CharactersThroughThePosixSerialPortAgainAndAgain) {
  ScratchDirectory directory;
  SimulatorProcess simulator(kSimulator, directory.path(), {"--log", directory.file("heard")});
  ASSERT_TRUE(simulator.started()) << simulator.errorText();
  EXPECT_EQ(std::filesystem::read_symlink(directory.file("COM1")).string(), simulator.slavePath());

  // The line stays usable while the program opens and closes the port.
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    PosixSerialPort port(directory.path());
    std::string error;
    ASSERT_TRUE(port.open('1', error)) << error;
    const auto start = std::chrono::steady_clock::now();
    const std::string reply = exchange(port, "if;", 38);
    const auto took = std::chrono::steady_clock::now() - start;
    ASSERT_EQ(reply.size(), 38u) << reply;
    EXPECT_EQ(reply.substr(0, 13), "IF00014195000");
    EXPECT_EQ(reply.back(), ';');
    // 38 characters of 11 bits at 4800 baud last 38 * 11 / 4800 = 87 ms; the bound of 75 ms leaves
    // a margin and still fails for a reply sent without pacing.
    EXPECT_GE(took, std::chrono::milliseconds(75));  // paced at 4800 baud
    // Two letters, eleven digits of hertz and the semicolon make 14; 7.050 MHz is 00007050000.
    // Capitals are answered as well as the lower case before.
    EXPECT_EQ(exchange(port, "FB;", 14), "FB00007050000;");
    port.close();
  }

  EXPECT_EQ(simulator.stop(), 0);
  // symlink_status does not follow the link. A plain exists() would look at the target, which is
  // gone with the simulator, and miss a link left dangling.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(directory.file("COM1"))));
  const std::string log = readText(directory, "heard");
  EXPECT_NE(log.find("  if;\n"), std::string::npos) << log;
  EXPECT_NE(log.find("  FB;\n"), std::string::npos) << log;
}

TEST(Ts440SimE2e, ReplacesAStaleLinkButLeavesAFileOrAnotherDevicesLinkAlone) {
  {
    ScratchDirectory directory;
    ASSERT_EQ(symlink("/dev/pts/nonexistent-999", directory.file("COM1").c_str()), 0);
    SimulatorProcess simulator(kSimulator, directory.path());
    ASSERT_TRUE(simulator.started()) << simulator.errorText();
    EXPECT_EQ(std::filesystem::read_symlink(directory.file("COM1")).string(),
              simulator.slavePath());
  }
  {
    ScratchDirectory directory;
    directory.write("COM1", "keep me");
    SimulatorProcess simulator(kSimulator, directory.path());
    EXPECT_FALSE(simulator.started());
    EXPECT_NE(simulator.errorText().find("not a symbolic link"), std::string::npos)
        << simulator.errorText();
    EXPECT_NE(simulator.stop(), 0);
    EXPECT_EQ(directory.read("COM1"), "keep me");
  }
  {
    ScratchDirectory directory;
    // Unlike the first case's target, /dev/null exists, so this link is not stale and must survive
    // although it has the name the simulator wants.
    ASSERT_EQ(symlink("/dev/null", directory.file("COM1").c_str()), 0);
    SimulatorProcess simulator(kSimulator, directory.path());
    EXPECT_FALSE(simulator.started());
    EXPECT_EQ(std::filesystem::read_symlink(directory.file("COM1")).string(), "/dev/null");
  }
}

TEST(Ts440SimE2e, StartStateAndFaultOptionsReachTheRadio) {
  ScratchDirectory directory;
  SimulatorProcess simulator(kSimulator, directory.path(),
                             {"--function", "B", "--vfo-b", "3.5735", "--mode-b", "cw", "--no-pace",
                              "--zeros", "--garble"});
  ASSERT_TRUE(simulator.started()) << simulator.errorText();
  PosixSerialPort port(directory.path());
  std::string error;
  ASSERT_TRUE(port.open('1', error)) << error;
  // 3.5735 MHz is 3573500 Hz, which told plainly is FB00003573500; and garbling changes characters
  // but not their number, so the exchange still fills up to 14.
  const std::string reply = exchange(port, "fb;", 14);
  ASSERT_EQ(reply.size(), 14u);
  EXPECT_NE(reply, "FB00003573500;");  // garbled, but of the right length
}

TEST(Ts440SimE2e, StrictBusyAndDropReachTheRadioAndTheLogMarksWhatWasRefused) {
  ScratchDirectory directory;
  SimulatorProcess simulator(
      kSimulator, directory.path(),
      {"--no-pace", "--strict", "--busy", "3", "--drop", "17", "--log", directory.file("heard")});
  ASSERT_TRUE(simulator.started()) << simulator.errorText();
  PosixSerialPort port(directory.path());
  std::string error;
  ASSERT_TRUE(port.open('1', error)) << error;
  // A lone carriage return is no command and is answered with a refusal. It does not count towards
  // --busy 3: fa, fb and if are one, two and three, and only the last is refused.
  EXPECT_EQ(exchange(port, "\r", 2), "?;");
  // Every 17th character sent is lost: "?;" and the 14 of "FA" went before.
  EXPECT_EQ(exchange(port, "fa;", 14), "FA00014195000;");
  // The F of the reply is the 17th character (2 + 14 + 1) and is lost. Asking for 14 would wait
  // out the three seconds.
  EXPECT_EQ(exchange(port, "fb;", 13), "B00007050000;");
  // These are characters 31 and 32, counting the lost one; the next to be dropped is the 34th, so
  // both arrive.
  EXPECT_EQ(exchange(port, "if;", 2), "?;");  // the third command: busy
  port.close();
  EXPECT_EQ(simulator.stop(), 0);
  const std::string log = readText(directory, "heard");
  EXPECT_NE(log.find("  \\x0d  (not understood)\n"), std::string::npos) << log;
  EXPECT_NE(log.find("  fb;\n"), std::string::npos) << log;
  EXPECT_NE(log.find("  if;  (refused: busy)\n"), std::string::npos) << log;
}

TEST(Ts440SimE2e, RefusesOptionsItCannotUse) {
  ScratchDirectory directory;
  // The first list names its type because a bare inner list gives the loop nothing to deduce one
  // from. Each list needs at least one word, as options[0] labels the failures.
  for (const std::vector<std::string>& options : {std::vector<std::string>{"--vfo-a", "31"},
                                                  {"--mode-a", "SSB"},
                                                  {"--bogus"},
                                                  {"--memory-file", directory.file("missing.MRY")},
                                                  {"--trickle"},
                                                  {"--busy", "0"},
                                                  {"--drop", "2.5"},
                                                  {"--drop"}}) {
    SimulatorProcess simulator(kSimulator, directory.path(), options);
    EXPECT_FALSE(simulator.started()) << options[0];
    // The simulator has given up by itself; stop() still returns its exit status.
    EXPECT_EQ(simulator.stop(), 2) << options[0];
    EXPECT_FALSE(isLink(directory.file("COM1")));
  }
}

TEST(QuindleWithSimE2e, TheProgramOpensTheSimulatedPortAndAsksForInformation) {
  if (!tmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  QuindleE2eOptions options;
  options.binaryDirectory = QUINDLE_BINARY_DIR;
  options.sourceDirectory = QUINDLE_SOURCE_DIR;
  QuindleE2e run(options);
  ASSERT_TRUE(run.started()) << run.failure();
  // No key is typed here, so the request goes out before the start-up prompt is answered.
  EXPECT_TRUE(run.waitForCommand("if;", 10'000)) << run.simulatorLog() << run.screenText();
  EXPECT_TRUE(run.simulator().running());
}

}  // namespace
}  // namespace quindle::testkit
