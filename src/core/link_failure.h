// The radio away: the stage of the program's loop that shows a failed link
// to the operator, with the communication-error box, and takes the answer.
//
// The link only records its failure; the exchange that failed returns
// nothing, the operation it belonged to returns Next::restart, and once it is
// back in the stage loop (core/startup.h) this stage runs, with nothing of
// the operation left on the stack. Nothing reaches the radio between the
// failure and the box: the failed link sends nothing.
//
// Any key but Esc restarts the program: the stage loop leads back to the
// files' check. Esc leaves: the port is closed, so nothing more reaches the
// radio, the screen is cleared and the program ends with status 1. With the
// set last known transmitting, "ai0;" and "rx;" are tried first all the
// same, as a signal's end sends them: the line may be back, and a keyed set
// must not be left so.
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

// What the operator answered the box with.
enum class AwayAnswer {
  restart,  // any key but Esc, or with --reconnect a radio that answers again
  leave,    // Esc
};

// What the box says of a port that would not open, in the operator's words
// and within the box's 23 characters.
std::string_view openFailureDetail(PortFault fault);
// The stage, for a link that failed: the box, three beeps and the operator's
// key; with --reconnect also the tries, until one finds the radio answering.
// The box says what went wrong (the link's failure()) and names the device
// the port tried.
AwayAnswer radioAway(Program& program);
// What Esc on the box leaves: the port closed, so that nothing more is sent
// to the transceiver, the screen cleared and the hidden cursor at row 1,
// column 1; the set last known transmitting is sent "ai0;" and "rx;" first.
void leaveToTheSystem(Program& program);
// "ai0;" and "rx;" in one write, also while the link is failed: the program
// ends, and nothing follows them. With the set last known transmitting while
// the radio is away, a port that the failure left closed or gone is opened
// anew for them, since the line may be back. Bounded as every write is; no
// answer is awaited.
void sayLastWords(Program& program);

}  // namespace quindle
