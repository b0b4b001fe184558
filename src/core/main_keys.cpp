// The main loop's own key handlers: Shell, Display and Quit.
#include "core/main_loop.h"
#include "core/program.h"
#include "menu/menu_operation.h"
#include "screen/screen_frame.h"

namespace quindle {

void shellOut(Program& program) {
  sendCommand(program, "ai0;");
  clearScreen(program.screen);
  program.core.shellDone = true;
  presentScreen(program);
  Console& console = program.platform.console;
  console.suspend();
  if (program.core.shellCommand.empty()) {
    program.platform.shell.interactive();
  } else {
    program.platform.shell.run(program.core.shellCommand);
  }
  console.resume();
  redrawMainScreen(program);
}

void toggleDisplay(Program& program) {
  beginMenuOperation(program);
  Screen& screen = program.screen;
  beginOffscreenUpdate(screen);
  useNormalColours(screen);
  screen.displayMode = screen.displayMode == 0 ? 1 : 0;
  redrawMainScreen(program);
}

void redrawMainScreen(Program& program) {
  Screen& screen = program.screen;
  clearScreen(screen);
  drawScreenFrame(program);
  endOffscreenUpdate(screen);
  beginOffscreenUpdate(screen);
  useNormalColours(screen);
  if (screen.displayMode == 0) {
    drawTitlePicture(screen);
    screen.window = kMenuWindow;
    drawWindowFrame(screen);
    showMemoryFileName(program);
    writeAt(screen, 10, 34, dateText(program.platform.clock.localTime()));
  }
  program.events.stopTimer();
  moveTo(screen, 1, 1);
  drawSoftKeyLine(program);
  endOffscreenUpdate(screen);
}

void quitProgram(Program& program) {
  program.core.quitRequested = true;
}

}  // namespace quindle
