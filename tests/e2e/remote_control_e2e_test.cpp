// The rig-control port of the real program as a logging program meets it:
// Hamlib's rigctl with its "NET rigctl" model (model 2) against quindle in
// tmux, with ts440sim as the radio.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "kit/quindle_e2e.h"

namespace quindle::testkit {
namespace {

bool rigctlAvailable() {
  return std::system("command -v rigctl > /dev/null 2>&1") == 0;
}

// A port on the loopback interface that nothing listens on just now.
int freePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  int port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    port = ntohs(address.sin_port);
  }
  ::close(fd);
  return port;
}

// What rigctl printed (standard output and error together).
std::string rigctl(int port, const std::string& commands) {
  const std::string line =
      "timeout 30 rigctl -m 2 -r 127.0.0.1:" + std::to_string(port) + " " + commands + " 2>&1";
  std::string output;
  if (FILE* pipe = ::popen(line.c_str(), "r")) {
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
    ::pclose(pipe);
  }
  return output;
}

// A client speaking the protocol itself, line by line.
class RawClient {
 public:
  explicit RawClient(int port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<std::uint16_t>(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    timeval fiveSeconds{5, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &fiveSeconds, sizeof fiveSeconds);
    connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
  }
  ~RawClient() { ::close(fd_); }
  RawClient(const RawClient&) = delete;
  RawClient& operator=(const RawClient&) = delete;

  bool connected() const { return connected_; }
  // False once the connection has gone.
  bool send(const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
      const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return false;
      sent += static_cast<std::size_t>(n);
    }
    return true;
  }
  // One line of the answer, with its line end; empty after `timeoutMs`.
  std::string readLine(int timeoutMs) {
    std::string line;
    while (line.empty() || line.back() != '\n') {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, timeoutMs) <= 0) return "";
      char c = 0;
      if (::recv(fd_, &c, 1, 0) != 1) return "";
      line += c;
    }
    return line;
  }
  // Whether the server has closed the connection, within `timeoutMs`.
  bool closedByServer(int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 100) > 0) {
        char buffer[256];
        const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
        if (n <= 0) return true;
      }
    }
    return false;
  }

 private:
  int fd_ = -1;
  bool connected_ = false;
};

// The time the clock line shows, "hh:mm:ss"; empty when it is not on screen.
std::string shownTime(const QuindleE2e& run) {
  std::smatch match;
  const std::string screen = run.screenText();
  static const std::regex time("Time ([0-9]{2}:[0-9]{2}:[0-9]{2})");
  return std::regex_search(screen, match, time) ? match[1].str() : "";
}

class RemoteControlE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!tmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
    if (!rigctlAvailable()) GTEST_SKIP() << "rigctl is not installed (libhamlib-utils)";
    port = freePort();
    ASSERT_GT(port, 0);
    QuindleE2eOptions options;
    options.binaryDirectory = QUINDLE_BINARY_DIR;
    options.sourceDirectory = QUINDLE_SOURCE_DIR;
    options.programArguments = {"--listen", "127.0.0.1:" + std::to_string(port)};
    run = std::make_unique<QuindleE2e>(options);
    ASSERT_TRUE(run->started()) << run->failure();
    ASSERT_TRUE(run->waitForText("Press any key to continue to run", 10'000)) << run->screenText();
    run->typeText(" ");
    ASSERT_TRUE(run->waitForText("TR 14.195.00 USB VA", 10'000)) << run->screenText();
  }

  int port = 0;
  std::unique_ptr<QuindleE2e> run;
};

TEST_F(RemoteControlE2e, RigctlReadsWhatTheMainScreenShowsAndSetsVfoAWhileIdle) {
  // The receive panel: "14.195.00 USB" and "VA" below it.
  ASSERT_NE(run->screen()[2].find("14.195.00 USB"), std::string::npos) << run->screenText();
  ASSERT_NE(run->screen()[3].find("VA"), std::string::npos) << run->screenText();
  EXPECT_EQ(rigctl(port, "f m v"), "14195000\nUSB\n2200\nVFOA\n");

  EXPECT_EQ(rigctl(port, "F 14074000"), "");
  EXPECT_TRUE(run->waitForCommand("fA00014074000;", 5'000)) << run->simulatorLog();
  EXPECT_TRUE(run->waitForText("TR 14.074.00 USB VA", 5'000)) << run->screenText();
  EXPECT_NE(run->screen()[2].find("14.074.00 USB"), std::string::npos) << run->screenText();
  EXPECT_EQ(rigctl(port, "f"), "14074000\n");
}

TEST_F(RemoteControlE2e, ASetWhileTheF1MenuIsOpenIsRefusedAndNothingIsSent) {
  run->sendKeys("F1");
  ASSERT_TRUE(run->waitForText("Source Selection", 5'000)) << run->screenText();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the menu's "ai0;" is heard
  const std::string logBefore = run->simulatorLog();

  const std::string refused = rigctl(port, "F 7074000");
  EXPECT_NE(refused.find("set_freq: error"), std::string::npos) << refused;
  RawClient client(port);
  ASSERT_TRUE(client.connected());
  client.send("F 7074000\n");
  EXPECT_EQ(client.readLine(5'000), "RPRT -14\n");
  client.send("f\n");
  EXPECT_EQ(client.readLine(5'000), "14195000\n") << "reads are answered meanwhile";
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(run->simulatorLog(), logBefore) << "the simulator heard nothing";
  EXPECT_TRUE(run->waitForText("Source Selection", 1'000)) << run->screenText();

  run->typeText("Q");
  ASSERT_TRUE(run->waitForCommand("ai1;", 5'000));
  EXPECT_EQ(rigctl(port, "f"), "14195000\n");
}

TEST_F(RemoteControlE2e, AClientSendingAHundredKilobytesWithoutALineEndIsDroppedAndTheClockTicks) {
  const std::string before = shownTime(*run);
  ASSERT_FALSE(before.empty()) << run->screenText();
  RawClient flood(port);
  ASSERT_TRUE(flood.connected());
  flood.send(std::string(100 * 1024, 'x'));  // the server may close before it has all
  EXPECT_TRUE(flood.closedByServer(5'000));
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (shownTime(*run) == before && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_NE(shownTime(*run), before) << "the clock keeps ticking\n" << run->screenText();
  EXPECT_EQ(rigctl(port, "f"), "14195000\n") << "the port serves the next client";
}

TEST(RemoteControlE2eStart, APortInUseIsSaidOnTheCommandLineAndNothingStarts) {
  if (!tmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  // Another program has the port.
  const int holder = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ASSERT_EQ(::bind(holder, reinterpret_cast<sockaddr*>(&address), length), 0);
  ASSERT_EQ(::listen(holder, 1), 0);
  ASSERT_EQ(::getsockname(holder, reinterpret_cast<sockaddr*>(&address), &length), 0);
  const std::string where = "127.0.0.1:" + std::to_string(ntohs(address.sin_port));

  QuindleE2eOptions options;
  options.binaryDirectory = QUINDLE_BINARY_DIR;
  options.sourceDirectory = QUINDLE_SOURCE_DIR;
  options.programArguments = {"--listen", where};
  QuindleE2e run(options);
  ASSERT_TRUE(run.started()) << run.failure();
  EXPECT_TRUE(
      run.waitForText("quindle: cannot listen on " + where + ": Address already in use", 10'000))
      << run.screenText();
  EXPECT_TRUE(run.session().waitForExit(5'000));
  EXPECT_EQ(run.simulatorLog(), "") << "the radio was never opened";
  ::close(holder);
}

}  // namespace
}  // namespace quindle::testkit
