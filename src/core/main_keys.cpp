// The main loop's own key handlers: Shell, Display and Quit.
#include "core/main_loop.h"
#include "ops/main_screen.h"
#include "ops/operation.h"
#include "program/program.h"

namespace quindle {

Next shellOut(Program& program) {
  if (!stopAutomaticInformation(program)) return Next::restart;
  clearScreen(program.screen);
  presentScreen(program);
  Console& console = program.platform.console;
  console.suspend();
  if (program.core.shellCommand.empty()) {
    program.platform.shell.interactive();
  } else {
    program.platform.shell.run(program.core.shellCommand);
  }
  console.resume();
  drawMainScreen(program);
  // The start-up reopens the port and reads the transceiver's state again.
  return Next::restart;
}

Next toggleDisplay(Program& program) {
  // The display changes also when the link failed on the way: the mode
  // carries over the restart that follows.
  (void)beginMenuOperation(program);
  Screen& screen = program.screen;
  beginOffscreenUpdate(screen);
  useNormalColours(screen);
  screen.displayMode = normalDisplay(screen) ? DisplayMode::fullList : DisplayMode::normal;
  drawMainScreen(program);
  return stayUnlessLinkFailed(program);
}

Next quitProgram(Program&) {
  return Next::end;
}

}  // namespace quindle
