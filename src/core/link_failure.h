// What the program does when the link to the transceiver fails: the
// communication-error box and the operator's answer to it.
#pragma once

#include <string_view>

namespace quindle {

struct Program;

// Makes the box the link's reaction to a failure.
void attachLinkFailureBox(Program& program);
// The box, three beeps and the operator's key: Esc leaves the program at
// once, any other key lets the main loop restart it. `detail` (may be
// empty) says what went wrong; the box also names the device the port tried.
void showLinkFailure(Program& program, std::string_view detail);
// Leaves the program at once with exit status 1; nothing more is sent to the
// transceiver.
void exitToSystem(Program& program);

}  // namespace quindle
