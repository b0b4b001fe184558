// What the program's tests say over and over, said once: fake time in
// microseconds, the commands a test expects the radio to hear, the keypad
// keys as the keyboard delivers them, and the operator session with the time
// its main screen is up. The tests name these unqualified, so they are also
// declared in namespace quindle; a test's own declaration of one of these
// names hides it there.
#pragma once

#include <string>
#include <vector>

#include "kit/operator_session.h"
#include "platform/clock.h"
#include "platform/keyboard.h"

namespace quindle::testkit {

constexpr Micros kSecond = kMicrosPerSecond;
constexpr Micros kMs = 1000;

// Commands as the radio heard them, in order.
using Commands = std::vector<std::string>;

// The keypad keys, as extended keys.
constexpr KeyPress kUp = keys::extended(keys::kScanUp);
constexpr KeyPress kDown = keys::extended(keys::kScanDown);
constexpr KeyPress kLeft = keys::extended(keys::kScanLeft);
constexpr KeyPress kRight = keys::extended(keys::kScanRight);
constexpr KeyPress kHome = keys::extended(keys::kScanHome);
constexpr KeyPress kPgUp = keys::extended(keys::kScanPgUp);
constexpr KeyPress kPgDn = keys::extended(keys::kScanPgDn);

}  // namespace quindle::testkit

namespace quindle {

using testkit::Commands;
using testkit::kAtMainScreen;
using testkit::kDown;
using testkit::kHome;
using testkit::kLeft;
using testkit::kMs;
using testkit::kPgDn;
using testkit::kPgUp;
using testkit::kRight;
using testkit::kSecond;
using testkit::kUp;
using testkit::OperatorSession;

}  // namespace quindle
