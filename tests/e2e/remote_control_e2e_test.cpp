// The rig-control port of the real program as a logging program meets it:
// Hamlib's rigctl with its "NET rigctl" model (model 2) against quindle in
// tmux, with ts440sim as the radio.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "kit/line_client.h"
#include "kit/quindle_e2e.h"

namespace quindle::testkit {
namespace {

bool rigctlAvailable() {
  return std::system("command -v rigctl > /dev/null 2>&1") == 0;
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

// The time the clock line shows, "hh:mm:ss"; empty when it is not on screen.
std::string shownTime(const QuindleE2e& run) {
  std::smatch match;
  const std::string screen = run.screenText();
  static const std::regex time("Time ([0-9]{2}:[0-9]{2}:[0-9]{2})");
  return std::regex_search(screen, match, time) ? match[1].str() : "";
}

// The commands the simulator heard, in order, as it logged them.
std::vector<std::string> commandsHeard(const QuindleE2e& run) {
  std::vector<std::string> heard;
  std::istringstream lines(run.simulatorLog());
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string time;
    std::string command;
    if (fields >> time >> command) heard.push_back(command);
  }
  return heard;
}

// The set commands heard after the first `from`: the queries (the report's, and
// the "ID;" that confirms a command) and "ai1;" left out. Waits until there are `count` of them (or
// `timeoutMs` has passed) and a moment more, so that one too many would be seen too.
std::vector<std::string> setsHeardAfter(const QuindleE2e& run, std::size_t from, std::size_t count,
                                        int timeoutMs = 5'000) {
  auto sets = [&] {
    std::vector<std::string> found;
    const std::vector<std::string> heard = commandsHeard(run);
    for (std::size_t i = from; i < heard.size(); ++i) {
      const std::string& c = heard[i];
      if (c == "ai1;" || c == "fa;" || c == "fb;" || c == "if;" || c == "ID;" ||
          c.rfind("mr", 0) == 0) {
        continue;
      }
      found.push_back(c);
    }
    return found;
  };
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (sets().size() < count && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  return sets();
}

// Row `row` (from 1) of the screen; empty when there is none.
std::string screenRow(const QuindleE2e& run, int row) {
  const std::vector<std::string> rows = run.screen();
  return row >= 1 && row <= static_cast<int>(rows.size()) ? rows[row - 1] : "";
}

using Commands = std::vector<std::string>;

class RemoteControlE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!tmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
    if (!rigctlAvailable()) GTEST_SKIP() << "rigctl is not installed (libhamlib-utils)";
    port = freeLoopbackPort();
    ASSERT_GT(port, 0);
    QuindleE2eOptions options;
    options.binaryDirectory = QUINDLE_BINARY_DIR;
    options.sourceDirectory = QUINDLE_SOURCE_DIR;
    options.configuration = configuration();
    options.programArguments = {"--listen", "127.0.0.1:" + std::to_string(port)};
    // F8's shell, with a prompt to tell when it reads the keys.
    options.environment = {{"SHELL", "/bin/sh"}, {"PS1", "ready$ "}};
    run = std::make_unique<QuindleE2e>(options);
    ASSERT_TRUE(run->started()) << run->failure();
    ASSERT_TRUE(run->waitForText("Press any key to continue to run", 10'000)) << run->screenText();
    run->typeText(" ");
    ASSERT_TRUE(run->waitForText("TR 14.195.00 USB VA", 10'000)) << run->screenText();
    // The start-up's questions and the first report are done.
    ASSERT_TRUE(run->waitForCommand("ai1;", 5'000)) << run->simulatorLog();
  }

  // quindle.def; empty for the sample's (transmit control 1).
  virtual std::string configuration() const { return ""; }

  // Commands heard so far: what a step is judged from.
  std::size_t heardSoFar() const { return commandsHeard(*run).size(); }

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
  const std::size_t before = heardSoFar();
  run->sendKeys("F1");
  ASSERT_TRUE(run->waitForText("Source Selection", 5'000)) << run->screenText();
  ASSERT_EQ(setsHeardAfter(*run, before, 1), Commands{"ai0;"}) << "the menu's own command";
  const std::string logBefore = run->simulatorLog();

  const std::string refused = rigctl(port, "F 7074000");
  EXPECT_NE(refused.find("set_freq: error"), std::string::npos) << refused;
  for (const char* set : {"M LSB 0", "I 7060000", "X CW 0", "J 100", "U RIT 1", "E 12"}) {
    const std::string answer = rigctl(port, set);
    EXPECT_NE(answer.find("error"), std::string::npos) << set << ": " << answer;
  }
  EXPECT_EQ(rigctl(port, "T 0"), "") << "receive is always taken";
  LineClient client(port);
  ASSERT_TRUE(client.connected());
  client.send("F 7074000\n");
  EXPECT_EQ(client.readLine(5'000), "RPRT -14\n");
  client.send("f\n");
  EXPECT_EQ(client.readLine(5'000), "14195000\n") << "reads are answered meanwhile";
  EXPECT_EQ(run->simulatorLog(), logBefore) << "the simulator heard nothing";
  EXPECT_TRUE(run->waitForText("Source Selection", 1'000)) << run->screenText();

  run->typeText("Q");
  ASSERT_TRUE(run->waitForCommand("ai1;", 5'000));
  EXPECT_EQ(rigctl(port, "f"), "14195000\n");
}

// The shell has the terminal; the program waits for it and serves the port
// meanwhile, reaching neither the radio nor the terminal.
TEST_F(RemoteControlE2e, WhileTheF8ShellRunsReadsAreAnsweredAndSetsGetTheBusyCode) {
  run->sendKeys("F8");
  // Keys typed before the shell runs are the program's, not the shell's.
  ASSERT_TRUE(run->waitForText("ready$", 10'000)) << run->screenText();
  // The shell's own output, which the typed line does not hold.
  run->typeText("echo SHELL-$((1+1))\r");
  ASSERT_TRUE(run->waitForText("SHELL-2", 10'000)) << run->screenText();
  const std::string logBefore = run->simulatorLog();

  EXPECT_EQ(rigctl(port, "f m v"), "14195000\nUSB\n2200\nVFOA\n");
  const std::string refused = rigctl(port, "F 7074000");
  EXPECT_NE(refused.find("set_freq: error"), std::string::npos) << refused;
  LineClient client(port);
  ASSERT_TRUE(client.connected());
  client.send("F 7074000\n");
  EXPECT_EQ(client.readLine(5'000), "RPRT -14\n");
  client.send("+\\get_vfo_list\n");
  EXPECT_EQ(client.readLine(5'000), "get_vfo_list:\n");
  EXPECT_EQ(client.readLine(5'000), "VFOs: VFOA VFOB MEM \n");
  EXPECT_EQ(client.readLine(5'000), "RPRT 0\n");

  // Answered while the shell still runs: it takes the next line typed.
  run->typeText("echo STILL-$((2+1))\r");
  EXPECT_TRUE(run->waitForText("STILL-3", 5'000)) << run->screenText();
  EXPECT_EQ(run->simulatorLog(), logBefore) << "nothing reached the radio";

  // Back from the shell the program starts again, and the port with it.
  run->typeText("exit\r");
  ASSERT_TRUE(run->waitForText("Press any key to continue to run", 10'000)) << run->screenText();
  run->typeText(" ");
  ASSERT_TRUE(run->waitForText("TR 14.195.00 USB VA", 10'000)) << run->screenText();
  const std::size_t from = heardSoFar();
  EXPECT_EQ(rigctl(port, "F 14074000"), "");
  EXPECT_EQ(setsHeardAfter(*run, from, 2), (Commands{"ai0;", "fA00014074000;"}));
}

TEST_F(RemoteControlE2e, AClientSendingAHundredKilobytesWithoutALineEndIsDroppedAndTheClockTicks) {
  const std::string before = shownTime(*run);
  ASSERT_FALSE(before.empty()) << run->screenText();
  LineClient flood(port);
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

TEST_F(RemoteControlE2e, RigctlModeSetsReachTheRadio) {
  // Hamlib's client asks \get_lock_mode before it sends a mode.
  std::size_t from = heardSoFar();
  EXPECT_EQ(rigctl(port, "M LSB 0"), "");
  EXPECT_EQ(setsHeardAfter(*run, from, 2), (Commands{"ai0;", "md1;"})) << run->simulatorLog();
  EXPECT_TRUE(run->waitForText("TR 14.195.00 LSB VA", 5'000)) << run->screenText();
  EXPECT_NE(screenRow(*run, 3).find("14.195.00 LSB"), std::string::npos) << run->screenText();
  EXPECT_EQ(rigctl(port, "m"), "LSB\n2200\n");

  // VFO B's mode, working from VFO A: F3's switch there and back.
  from = heardSoFar();
  EXPECT_EQ(rigctl(port, "X CW 0"), "");
  EXPECT_EQ(setsHeardAfter(*run, from, 4), (Commands{"ai0;", "fn1;", "md3;", "fn0;"}));
  EXPECT_TRUE(run->waitForText("TR  7.050.00 CW  VB", 5'000)) << run->screenText();
  EXPECT_EQ(rigctl(port, "x m"), "CW\n2200\nLSB\n2200\n");
}

TEST_F(RemoteControlE2e, RigctlSplitSetsTheTransmitVfoAndTheTransmitPanelShowsIt) {
  std::size_t from = heardSoFar();
  EXPECT_EQ(rigctl(port, "S 1 VFOB"), "");
  EXPECT_EQ(setsHeardAfter(*run, from, 2), (Commands{"ai0;", "sp1;"}));
  from = heardSoFar();
  EXPECT_EQ(rigctl(port, "I 7060000"), "");
  EXPECT_EQ(setsHeardAfter(*run, from, 2), (Commands{"ai0;", "fB00007060000;"}));
  // The TRANSMIT panel: VFO B's frequency, "VB" below it.
  ASSERT_TRUE(run->waitForText("TX  7.060.00 LSB VB", 5'000)) << run->screenText();
  EXPECT_NE(screenRow(*run, 7).find("7.060.00 LSB"), std::string::npos) << run->screenText();
  EXPECT_NE(screenRow(*run, 3).find("14.195.00 USB"), std::string::npos) << run->screenText();
  EXPECT_EQ(rigctl(port, "s x f"), "1\nVFOB\nLSB\n2200\n14195000\n");
  // Hamlib 4.5's client asks a plain "f" for the transmit frequency while
  // split is on (as it does of rigctld), so "i" is asked here as it stands.
  LineClient client(port);
  ASSERT_TRUE(client.connected());
  ASSERT_TRUE(client.send("i\n"));
  EXPECT_EQ(client.readLine(5'000), "7060000\n");
  from = heardSoFar();
  EXPECT_EQ(rigctl(port, "X USB 0"), "");
  EXPECT_EQ(setsHeardAfter(*run, from, 4), (Commands{"ai0;", "fn1;", "md2;", "fn0;"}));
  EXPECT_EQ(rigctl(port, "x"), "USB\n2200\n");
  from = heardSoFar();
  // Hamlib's client sends both as I and X.
  EXPECT_EQ(rigctl(port, "K 7065000 CW 0"), "");
  EXPECT_EQ(setsHeardAfter(*run, from, 6),
            (Commands{"ai0;", "fB00007065000;", "ai0;", "fn1;", "md3;", "fn0;"}));
  EXPECT_TRUE(run->waitForText("TX  7.065.00 CW  VB", 5'000)) << run->screenText();
}

TEST_F(RemoteControlE2e, RigctlRitOffsetGoesInTheIncrementStepsAndTheScreenFollows) {
  std::size_t from = heardSoFar();
  EXPECT_EQ(rigctl(port, "U RIT 1"), "");
  EXPECT_EQ(setsHeardAfter(*run, from, 2), (Commands{"ai0;", "rt1;"}));
  from = heardSoFar();
  EXPECT_EQ(rigctl(port, "J 120"), "");
  Commands steps{"ai0;"};
  steps.insert(steps.end(), 12, "ru;");
  EXPECT_EQ(setsHeardAfter(*run, from, steps.size()), steps);
  // The receive frequency carries the offset; the increment line shows it.
  ASSERT_TRUE(run->waitForText("14.195.12 USB", 5'000)) << run->screenText();
  EXPECT_NE(screenRow(*run, 3).find("14.195.12 USB"), std::string::npos) << run->screenText();
  EXPECT_NE(run->screenText().find(" 0.12K"), std::string::npos) << run->screenText();
  EXPECT_EQ(rigctl(port, "j u RIT u XIT"), "120\n1\n0\n");

  from = heardSoFar();
  EXPECT_EQ(rigctl(port, "U XIT 1"), "");
  EXPECT_EQ(setsHeardAfter(*run, from, 2), (Commands{"ai0;", "xt1;"}));
  from = heardSoFar();
  EXPECT_EQ(rigctl(port, "Z 0"), "");
  EXPECT_EQ(setsHeardAfter(*run, from, 2), (Commands{"ai0;", "rc;"}));
  EXPECT_TRUE(run->waitForText(" 0.00K", 5'000)) << run->screenText();
  EXPECT_EQ(rigctl(port, "z u XIT"), "0\n1\n");
}

TEST_F(RemoteControlE2e, RigctlSelectsAMemoryChannelAsF1Does) {
  const std::size_t from = heardSoFar();
  EXPECT_EQ(rigctl(port, "E 12"), "");
  EXPECT_EQ(setsHeardAfter(*run, from, 3), (Commands{"ai0;", "MC012;", "fn2;"}));
  ASSERT_TRUE(run->waitForText("TR  7.074.00 USB 12", 5'000)) << run->screenText();
  EXPECT_NE(screenRow(*run, 3).find("7.074.00 USB"), std::string::npos) << run->screenText();
  EXPECT_EQ(rigctl(port, "e v f"), "12\nMEM\n7074000\n");
  // A channel's contents are the memory file's: not changed from the port.
  EXPECT_NE(rigctl(port, "F 7075000").find("error"), std::string::npos);
}

TEST_F(RemoteControlE2e, RigctlLearnsWhatThePortOffers) {
  // The capabilities as the client took them from \dump_state.
  const std::string caps = rigctl(port, "1");
  for (const char* line : {"Get functions: RIT XIT \n", "Set functions: RIT XIT \n", "VFO Ops: \n",
                           "Max RIT: -1.270kHz/+1.270kHz\n"}) {
    EXPECT_NE(caps.find(line), std::string::npos) << line << "\n" << caps;
  }
  // Transmit control 1: the port does not key the set, and says so.
  const std::string opened = rigctl(port, "-vvvv f");
  EXPECT_NE(opened.find("ptt_type='0x0'(0)"), std::string::npos) << opened;
  EXPECT_EQ(rigctl(port, "get_lock_mode"), "0\n");
  EXPECT_EQ(rigctl(port, "set_lock_mode 1"), "");
  const std::size_t from = heardSoFar();
  EXPECT_EQ(rigctl(port, "M AM 0"), "") << "never locked";
  EXPECT_EQ(setsHeardAfter(*run, from, 2), (Commands{"ai0;", "md5;"}));
  EXPECT_EQ(rigctl(port, "m"), "AM\n6000\n");
}

// Forms a client library does not send, line by line on one connection.
TEST_F(RemoteControlE2e, RawRequestsInTheirEveryFormAreAnsweredAsRigctldAnswers) {
  LineClient client(port);
  ASSERT_TRUE(client.connected());
  struct Case {
    const char* line;
    const char* answer;  // every line of it
    const char* heard;   // the set command that follows; "" none
  };
  const Case cases[] = {
      {"f VFOA", "14195000\n", ""},
      {"f VFOB", "7050000\n", ""},
      {"m VFOB", "LSB\n2200\n", ""},
      {"+f VFOB", "get_freq: VFOB\nFrequency: 7050000\nRPRT 0\n", ""},
      {"F VFOB 7074000", "RPRT 0\n", "fB00007074000;"},
      {"F VFOA 14074000", "RPRT 0\n", "fA00014074000;"},
      {"f VFOB", "7074000\n", ""},
      {"T VFOA 0", "RPRT 0\n", ""},
      {"T VFOA 1", "RPRT -9\n", ""},  // transmit control 1: PgDn does not key
      {"V ?", "VFOA VFOB MEM \nRPRT 0\n", ""},
      {";V ?", "set_vfo: ?;VFOA VFOB MEM \nRPRT 0\n", ""},
      {"\\get_vfo_info VFOB", "7074000\nLSB\n2200\n0\n0\n", ""},
      {"+\\get_vfo_info VFOA",
       "get_vfo_info: VFOA\nFreq: 14074000\nMode: USB\nWidth: 2200\nSplit: 0\nSatMode: 0\nRPRT 0\n",
       ""},
      {"\\get_lock_mode", "0\nRPRT 0\n", ""},
      {"l RFPOWER", "RPRT -1\n", ""},
      {"G CPY", "RPRT -11\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const std::size_t from = heardSoFar();
    ASSERT_TRUE(client.send(std::string(c.line) + "\n"));
    const std::string expected = c.answer;
    std::string got;
    for (std::size_t lines = std::count(expected.begin(), expected.end(), '\n'); lines > 0;
         --lines) {
      got += client.readLine(5'000);
    }
    EXPECT_EQ(got, expected);
    if (c.heard[0] != '\0') {
      EXPECT_EQ(setsHeardAfter(*run, from, 2), (Commands{"ai0;", c.heard}));
    }
  }
  // The rig-info block, its CRC line and an empty line.
  ASSERT_TRUE(client.send("\\get_rig_info\n"));
  std::string info;
  for (int line = 0; line < 6; ++line) info += client.readLine(5'000);
  EXPECT_EQ(info,
            "VFO=VFOA Freq=14074000 Mode=USB Width=2200 RX=1 TX=1\n"
            "VFO=VFOB Freq=7074000 Mode=LSB Width=2200 RX=0 TX=0\n"
            "Split=0 SatMode=0\nRig=TS-440S\nApp=Hamlib\nVersion=20210506 1.0.0\n");
  EXPECT_EQ(client.readLine(5'000).rfind("CRC=0x", 0), 0u);
  EXPECT_EQ(client.readLine(5'000), "\n");
}

class RemoteControlKeyingE2e : public RemoteControlE2e {
 protected:
  std::string configuration() const override { return "1DEMO            1722"; }
};

TEST_F(RemoteControlKeyingE2e, RigctlKeysTheSetWithTransmitControlTwo) {
  const std::string opened = rigctl(port, "-vvvv f");
  EXPECT_NE(opened.find("ptt_type='0x1'(1)"), std::string::npos) << opened;
  // Keyed and unkeyed over one connection.
  std::size_t from = heardSoFar();
  EXPECT_EQ(rigctl(port, "T 1 t T 0 t"), "1\n0\n");
  EXPECT_EQ(setsHeardAfter(*run, from, 2), (Commands{"TX;", "RX;"}));
  // Keyed by a connection that then closes: the set goes back to receive.
  from = heardSoFar();
  EXPECT_EQ(rigctl(port, "T 1"), "");
  EXPECT_EQ(setsHeardAfter(*run, from, 2), (Commands{"TX;", "RX;"}));
  EXPECT_EQ(rigctl(port, "t"), "0\n");
}

// Said on standard error before the full screen, so it is there once the
// program has ended and the terminal shows what came before it.
TEST(RemoteControlE2eStart, ListeningBeyondThisComputerIsWarnedOfAndLoopbackIsNot) {
  if (!tmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  struct Case {
    const char* host;
    bool warned;
  };
  const Case cases[] = {{"0.0.0.0", true}, {"127.0.0.1", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host);
    const int port = freeLoopbackPort();
    ASSERT_GT(port, 0);
    const std::string where = std::string(c.host) + ":" + std::to_string(port);
    QuindleE2eOptions options;
    options.binaryDirectory = QUINDLE_BINARY_DIR;
    options.sourceDirectory = QUINDLE_SOURCE_DIR;
    options.programArguments = {"--listen", where};
    options.afterProgram = "echo \"after: exit=$?\"";
    QuindleE2e run(options);
    ASSERT_TRUE(run.started()) << run.failure();
    ASSERT_TRUE(run.waitForText("Press any key to continue to run", 10'000)) << run.screenText();
    run.typeText(" ");
    ASSERT_TRUE(run.waitForText("TR 14.195.00 USB VA", 10'000)) << run.screenText();
    run.sendKeys("F10");
    ASSERT_TRUE(run.waitForText("after: exit=0", 10'000)) << run.screenText();
    const std::string screen = run.screenText();
    const std::string warning = "quindle: warning: the rig-control port on " + where;
    EXPECT_EQ(screen.find(warning) != std::string::npos, c.warned) << screen;
    EXPECT_EQ(screen.find("quindle: warning") != std::string::npos, c.warned) << screen;
  }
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
