#include "core/link_failure.h"

#include "program/program.h"
#include "views/layout.h"
#include "views/link_error_box.h"

namespace quindle {

void attachLinkFailureBox(Program& program) {
  program.link.setFailureHook(
      [&program](std::string_view detail) { showLinkFailure(program, detail); });
}

void showLinkFailure(Program& program, std::string_view detail) {
  drawLinkErrorBox(program.screen, program.core.portText, program.link.port().device(), detail);
  beep(program, 3);
  KeyPress key = program.events.waitForKey();
  if (!key.extended() && key.character == keys::kEsc) {
    exitToSystem(program);
    return;
  }
  useNormalColours(program.screen);
}

void exitToSystem(Program& program) {
  Screen& screen = program.screen;
  layout::moveToRest(screen);
  clearScreen(screen);
  program.link.port().close();
  program.link.discardInput();
  program.core.ending = true;
  // The operator gave up on a link that failed: the program did not finish.
  program.core.exitStatus = 1;
}

}  // namespace quindle
