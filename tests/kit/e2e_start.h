// The start every end-to-end run of the demo shares: both programs from this
// build with the demo's files, and the start-up prompt answered.
#pragma once

#include <gtest/gtest.h>

#include "kit/quindle_e2e.h"

namespace quindle::testkit {

// The programs of this build and the demo's quindle.def and DEMO.MRY.
inline QuindleE2eOptions demoOptions() {
  QuindleE2eOptions options;
  options.binaryDirectory = QUINDLE_BINARY_DIR;
  options.sourceDirectory = QUINDLE_SOURCE_DIR;
  return options;
}

// Waits for the start-up prompt, answers it and waits for the main screen
// with the first report in its panels.
inline testing::AssertionResult reachMainScreen(QuindleE2e& run) {
  if (!run.waitForText("Press any key to continue to run", 10'000)) {
    return testing::AssertionFailure() << "no start-up prompt\n" << run.screenText();
  }
  run.typeText(" ");
  if (!run.waitForText("TR 14.195.00 USB VA", 10'000)) {
    return testing::AssertionFailure() << "no main screen\n"
                                       << run.screenText() << run.simulatorLog();
  }
  return testing::AssertionSuccess();
}

}  // namespace quindle::testkit
