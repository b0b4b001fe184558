/*
 * Puts the screen, timer and automatic information back to their idle state, restoring the menu
 * window only when displayMode is 0.
 */
#include "ops/finish_operation.h"

#include "core/program.h"
#include "screen/screen_frame.h"

namespace quindle {

void finishOperation(Program& program) {
  Screen& screen = program.screen;
  screen.reverseHighlight = 0;
  useNormalColours(screen);
  moveTo(screen, 1, 1);
  program.events.stopTimer();
  if (screen.displayMode == 0) restoreIdleMenuWindow(screen);
  program.core.autoInfoOn = false;
  drawSoftKeyLine(program);
}

}  // namespace quindle
