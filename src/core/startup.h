// Start-up, the restart path and shutdown: the stages of a run of the
// program, and the one loop that runs them.
//
// Principles of operation
//
// runProgram runs the stages in order; each returns to it, none calls the
// next:
//
//   the files' check  the screen cleared, the port closed, quindle.def read
//                     anew and the memory file's length checked; when either
//                     is unusable, a message and a key end the program with
//                     exit status 1 (the port is never opened)
//   start-up          the title screen, the serial port opened, the
//                     transceiver's function, split and VFO modes learnt,
//                     the memory table loaded, the key prompt
//   the main loop     its passes (core/main_loop.h) until one returns
//                     restart or end
//   the radio away    after start-up or the main loop, when the link failed
//                     on the way (core/link_failure.h): the communication-
//                     error box and the operator's answer; Esc closes the
//                     port, clears the screen and ends with exit status 1,
//                     nothing more sent to the radio
//   shutdown          after Quit: "ai0;" and "rx;", the port closed, the
//                     screen cleared; exit status 0
//
// A failed link shows only in the radio-away stage: the exchange that failed
// returns nothing, and the operation, the pass of the main loop or start-up
// it belonged to returns restart at once, so the box runs with nothing of
// them left on the stack, at the moment of the failure.
//
// A restart goes back to the files' check and repeats every stage, the title
// screen and the key prompt included: after the shell (F8), and after the
// radio-away stage answered with a key, or by a radio that answers again.
// Only the display mode carries over.
//
// One way out leaves from wherever the program is, through the stack: a
// keyboard whose input ends (the waiting point throws TerminalClosed; the
// program ends as Quit ends it, the error box's failed link or not).
#pragma once

namespace quindle {

struct Program;

// Runs the program until it ends; returns the process exit status, also kept
// in program.core.exitStatus.
int runProgram(Program& program);

}  // namespace quindle
