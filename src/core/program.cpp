/*
 * Hooks the event hub up to the serial port, the link's input test and the screen, and gives
 * helpers for display, beep and paths.
 */
#include "core/program.h"

namespace quindle {

Program::Program(Platform services, std::string directory)
    : platform(services),
      workingDirectory(std::move(directory)),
      events(services.keyboard, services.clock, services.waiter) {
  events.attachSerial(&platform.serial);
  // Both callbacks capture this object's address, so it must not move or die while the hub can
  // call them.
  events.setReceiveTest([this] { return linkHasInput(*this); });
  events.setBeforeBlock([this] { presentScreen(*this); });
}

void presentScreen(Program& program) {
  program.platform.console.show(visiblePage(program.screen), cursorPlace(program.screen));
}

void beep(Program& program, int count) {
  for (int i = 0; i < count; ++i) program.platform.console.beep();
}

std::string pathInWorkingDirectory(const Program& program, const std::string& name) {
  // Directory "logs" turns "a.def" into "logs/a.def"; empty or "." leaves it bare.
  if (program.workingDirectory.empty() || program.workingDirectory == ".") return name;
  return program.workingDirectory + "/" + name;
}

}  // namespace quindle
