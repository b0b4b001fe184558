#include "core/program.h"

namespace quindle {

Program::Program(Platform services)
    : platform(services), events(services.keyboard, services.clock, services.waiter) {
  events.attachSerial(&platform.serial);
  events.setBeforeBlock([this] { presentScreen(*this); });
}

void presentScreen(Program& program) {
  program.platform.console.show(visiblePage(program.screen), cursorPlace(program.screen));
}

void beep(Program& program, int count) {
  for (int i = 0; i < count; ++i) program.platform.console.beep();
}

}  // namespace quindle
