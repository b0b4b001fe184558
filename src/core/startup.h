// Start-up, the restart path and shutdown.
//
// runProgram runs programStart again and again: a failed exchange that the
// operator chose to retry (the link failed) and the return from the command shell
// (shellDone) come back to it, and everything is closed, read and opened anew.
// A keyboard whose input ends makes the waiting point throw TerminalClosed;
// runProgram catches it and ends the program as Quit does.
#pragma once

namespace quindle {

struct Program;

// What a stage of the program leads to.
enum class Flow { restart, end };

// Runs the program until it ends; returns the process exit status.
int runProgram(Program& program);
// Checks the configuration and the memory file, then runs mainInit.
Flow programStart(Program& program);
// The title screen, the serial link, the transceiver's state, the memory
// table, the key prompt, then the main loop.
Flow mainInit(Program& program);
// Puts the transceiver into a quiet receive state and ends the program.
Flow shutdown(Program& program);

}  // namespace quindle
