/*
 * Puts the radio, the timer, the keys and the screen of one Program into the state in which a menu
 * can be drawn.
 */
#include "menu/menu_operation.h"

#include "core/program.h"

namespace quindle {
namespace {

constexpr int kLastKeyTurnedOff = 21;  // F1-F10, the cursor keys and keys 15-21

}  // namespace

void beginMenuOperation(Program& program) {
  Screen& screen = program.screen;
  sendCommand(program, "ai0;");
  program.core.autoInfoOn = false;
  // The callback keeps a reference, so the Program must outlive the timer.
  program.events.startTimer(1, [&program] { idleRefresh(program); });
  for (int key = kFirstKeyNumber; key <= kLastKeyTurnedOff; ++key) {
    program.events.setKeyState(key, BindingState::off);
  }
  screen.reverseHighlight = 0;
  useAccentColours(screen);
  screen.window = kMenuWindow;
  if (screen.displayMode == 0) drawWindowFrame(screen);
}

}  // namespace quindle
