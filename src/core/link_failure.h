// What the program does when the link to the transceiver fails: the
// communication-error box and the operator's answer to it.
//
// Any key but Esc restarts the program: the failed exchange returns
// nothing, the operation it belonged to returns Next::restart, and the main
// loop leads back to the files' check. Esc leaves at once, from wherever the
// exchange was: nothing more may reach the radio, and nothing of the
// operation may run on, so the port is closed and ExitAtOnce is thrown; the
// top of the program catches it, clears the screen and ends with status 1.
//
// With --reconnect (CoreState::reconnect) nobody need answer: while the box
// is up the program tries the radio again every 2 seconds by itself, each
// time opening the port anew and asking "if;" (the first question of
// start-up), nothing more, and the box says so and what the last try found.
// When the radio answers the box goes as after a key and the program starts
// again. A key still acts at once: Esc leaves, any other key restarts. The
// waits for keys, for the next try and for the answer are one blocking wait
// each, with the rig-control port served meanwhile.
#pragma once

#include <string_view>

#include "platform/serial_port.h"

namespace quindle {

struct Program;

// Thrown when the operator leaves from the error box; caught only by
// runProgram.
struct ExitAtOnce {};

// What the box says of a port that would not open, in the operator's words
// and within the box's 23 characters.
std::string_view openFailureDetail(PortFault fault);
// Makes the box the link's reaction to a failure.
void attachLinkFailureBox(Program& program);
// The box, three beeps and the operator's key; with --reconnect also the
// tries, until one finds the radio answering. `detail` (may be empty) says
// what went wrong; the box also names the device the port tried.
void showLinkFailure(Program& program, std::string_view detail);
// Closes the port, so that nothing more is sent to the transceiver, and
// throws ExitAtOnce.
[[noreturn]] void exitToSystem(Program& program);
// What the operator is left with after Esc: the cleared screen, the hidden
// cursor at row 1, column 1.
void clearForTheSystem(Program& program);

}  // namespace quindle
