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
//   shutdown          after Quit: "ai0;" and "rx;", the port closed, the
//                     screen cleared; exit status 0
//
// A restart goes back to the files' check and repeats every stage, the title
// screen and the key prompt included: after the shell (F8), and after a
// failed exchange whose error box the operator answered with a key, in
// start-up or in the main loop. Only the display mode carries over.
//
// Two ways out leave from wherever the program is, through the stack: Esc on
// the error box (core/link_failure.h; nothing more reaches the radio, exit
// status 1), and a keyboard whose input ends (the waiting point throws
// TerminalClosed; the program ends as Quit ends it).
#pragma once

namespace quindle {

struct Program;

// Runs the program until it ends; returns the process exit status, also kept
// in program.core.exitStatus.
int runProgram(Program& program);

}  // namespace quindle
