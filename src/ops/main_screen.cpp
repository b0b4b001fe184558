/*
 * Rebuilds the page in a fixed order: cleared, framed, filled, and last the cursor put to rest and
 * the soft-key line drawn. Only the contents of the menu window and the date depend on the normal
 * display mode; the timer is stopped in every mode.
 */
#include "ops/main_screen.h"

#include "program/program.h"
#include "views/clock_refresh.h"
#include "views/layout.h"
#include "views/screen_frame.h"
#include "views/title_picture.h"

namespace quindle {

void drawMainScreen(Program& program) {
  Screen& screen = program.screen;
  clearScreen(screen);
  drawScreenFrame(memoryListView(program));
  endOffscreenUpdate(screen);
  beginOffscreenUpdate(screen);
  useNormalColours(screen);
  if (normalDisplay(screen)) {
    drawTitlePicture(screen);
    screen.window = kMenuWindow;
    drawWindowFrame(screen);
    showMemoryFileName(program);
    drawDate(screen, program.platform.clock.localTime());
  }
  program.events.stopTimer();
  layout::moveToRest(screen);
  drawSoftKeyLine(screen);
  endOffscreenUpdate(screen);
}

void showMemoryFileName(Program& program) {
  drawMemoryFileName(program.screen, program.core.memoryFileName);
}

}  // namespace quindle
