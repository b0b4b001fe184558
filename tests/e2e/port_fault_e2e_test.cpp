// The real program in tmux when the line to the radio goes away while it
// runs: the far end of the pseudo-terminal closes, as a USB-serial adapter
// that is pulled hangs up its line.
#include <gtest/gtest.h>

#include <string>

#include "kit/e2e_start.h"
#include "kit/quindle_e2e.h"

namespace quindle::testkit {
namespace {

TEST(PortFaultE2e, LineThatGoesAwayShowsDisconnectedAndTheDeviceAndEscEndsWithStatusOne) {
  if (!tmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  QuindleE2e run(demoOptions());
  ASSERT_TRUE(run.started()) << run.failure();
  const std::string device = run.simulator().slavePath();
  ASSERT_TRUE(reachMainScreen(run));

  run.simulator().stop();
  // Known from the hang-up itself, well before a reply time-out of 3 s.
  ASSERT_TRUE(run.waitForText("port disconnected", 2'000)) << run.screenText();
  EXPECT_NE(run.screen()[4].find(device), std::string::npos) << run.screenText();
  EXPECT_NE(run.screenText().find("I/O ERROR: COMM 1"), std::string::npos);

  run.sendKeys("Escape");
  ASSERT_TRUE(run.session().waitForExit(5'000)) << run.screenText();
  const int status = run.session().exitStatus();
  if (status != -1) {  // tmux does not always learn it
    EXPECT_EQ(status, 1);
  }
}

}  // namespace
}  // namespace quindle::testkit
