#include "core/main_loop.h"

#include "core/program.h"

namespace quindle {

// Until the main screen and its key bindings are built, the key that answered
// the start-up prompt ends the program the way Quit does.
Flow mainLoop(Program& program) {
  program.core.quitRequested = true;
  return shutdown(program);
}

}  // namespace quindle
