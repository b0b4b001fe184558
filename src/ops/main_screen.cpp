#include "ops/main_screen.h"

#include "program/program.h"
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
    writeAt(screen, 10, 34, dateText(program.platform.clock.localTime()));
  }
  program.events.stopTimer();
  moveTo(screen, 1, 1);
  drawSoftKeyLine(screen);
  endOffscreenUpdate(screen);
}

void showMemoryFileName(Program& program) {
  Screen& screen = program.screen;
  const std::string& name = program.core.memoryFileName;
  writeAt(screen, 10, 16, std::string(12, ' '));
  int shift = name.size() < 12 ? static_cast<int>(12 - name.size()) / 2 : 0;
  writeAt(screen, 10, 16 + shift, name.substr(0, 12));
}

}  // namespace quindle
