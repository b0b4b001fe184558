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
  program.core.radioAway = true;
  drawLinkErrorBox(program.screen, program.core.portText, program.link.port().device(), detail);
  beep(program, 3);
  KeyPress key = program.events.waitForKey();
  if (!key.extended() && key.character == keys::kEsc) exitToSystem(program);
  useNormalColours(program.screen);
}

void exitToSystem(Program& program) {
  program.link.port().close();
  program.link.discardInput();
  throw ExitAtOnce{};
}

void clearForTheSystem(Program& program) {
  Screen& screen = program.screen;
  layout::moveToRest(screen);
  clearScreen(screen);
}

}  // namespace quindle
