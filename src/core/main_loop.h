// The main event loop and its own key handlers.
#pragma once

#include "core/startup.h"

namespace quindle {

// The main event loop; leaves through shutdown or a restart.
Flow mainLoop(Program& program);

// F8: hands the terminal to the shell program, then restarts.
void shellOut(Program& program);
// F9: switches between the normal and the full-list display mode.
void toggleDisplay(Program& program);
// F10.
void quitProgram(Program& program);

}  // namespace quindle
