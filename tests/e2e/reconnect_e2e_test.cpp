// The real program in tmux with --reconnect, as an unattended station runs
// it: nobody presses a key, the radio goes away and comes back, and the
// rig-control port's clients stay connected through it all.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "kit/e2e_start.h"
#include "kit/line_client.h"
#include "kit/quindle_e2e.h"

namespace quindle::testkit {
namespace {

// An unattended station: the radio goes away and comes back on the same
// COM1 (a new pseudo-terminal behind it, as after a replug), and a client
// connected all along is told of the I/O error meanwhile and reads the
// radio again afterwards. Nobody presses a key.
TEST(ReconnectE2e, AClientConnectedThroughoutGetsAnErrorWhileTheRadioIsAwayThenItsFrequency) {
  if (!tmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  const int port = freeLoopbackPort();
  ASSERT_GT(port, 0);
  QuindleE2eOptions options = demoOptions();
  options.programArguments = {"--reconnect", "--listen", "127.0.0.1:" + std::to_string(port)};
  QuindleE2e run(options);
  ASSERT_TRUE(run.started()) << run.failure();
  ASSERT_TRUE(run.waitForText("TR 14.195.00 USB VA", 10'000)) << run.screenText();
  LineClient client(port);
  ASSERT_TRUE(client.connected());
  client.send("f\n");
  EXPECT_EQ(client.readLine(5'000), "14195000\n");

  run.simulator().stop();
  ASSERT_TRUE(run.waitForText("Trying again every 2 s", 5'000)) << run.screenText();
  client.send("f\n");
  EXPECT_EQ(client.readLine(5'000), "RPRT -6\n");
  client.send("F 7000000\n");
  EXPECT_EQ(client.readLine(5'000), "RPRT -6\n");
  // A try or two while the radio is away.
  std::this_thread::sleep_for(std::chrono::seconds(3));

  // Back on another frequency, so what the client reads is the radio's now.
  ASSERT_TRUE(run.restartSimulator({"--vfo-a", "7.074"})) << run.failure();
  ASSERT_TRUE(run.waitForText("TR  7.074.00 USB VA", 10'000))
      << run.screenText() << run.simulatorLog();
  client.send("f\n");
  EXPECT_EQ(client.readLine(5'000), "7074000\n");
  EXPECT_EQ(run.simulatorLog().find("fA00007000000;"), std::string::npos)
      << "the set refused while away never reached the radio";
}

}  // namespace
}  // namespace quindle::testkit
