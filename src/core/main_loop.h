// The main event loop and its own key handlers.
#pragma once

#include <string>

#include "core/startup.h"

namespace quindle {

// The main event loop; leaves through shutdown or a restart.
Flow mainLoop(Program& program);

// F8: hands the terminal to the shell program, then restarts.
void shellOut(Program& program);
// F9: switches between the normal and the full-list display mode.
void toggleDisplay(Program& program);
void redrawMainScreen(Program& program);
// F10.
void quitProgram(Program& program);

// Writes the memory file name centred in columns 16-27 of row 10.
void showMemoryFileName(Program& program);

}  // namespace quindle
