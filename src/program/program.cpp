/*
 * Ties the platform services, the event hub and the radio link together, and offers short calls on
 * the shared record for the screen, beep, clock and file paths.
 */
#include "program/program.h"

#include "platform/files.h"

namespace quindle {

// Members are built in the order they are declared, so events must stay declared before link,
// which is given it here.
Program::Program(Platform services, std::string directory)
    : platform(services),
      workingDirectory(std::move(directory)),
      events(services.keyboard, services.clock, services.waiter),
      link(services.serial, events) {
  events.attachSerial(&platform.serial);
  // This callback and the next hold the object's address, which stays good because Program can be
  // neither copied nor moved.
  events.setReceiveTest([this] { return link.hasInput(); });
  events.setBeforeBlock([this] { presentScreen(*this); });
}

void presentScreen(Program& program) {
  program.platform.console.show(visiblePage(program.screen), cursorPlace(program.screen));
}

void beep(Program& program, int count) {
  for (int i = 0; i < count; ++i) program.platform.console.beep();
}

// An empty directory or "." leaves the name bare; "radio" and "A.MRY" give "radio/A.MRY".
std::string pathInWorkingDirectory(const Program& program, const std::string& name) {
  if (program.workingDirectory.empty() || program.workingDirectory == ".") return name;
  return program.workingDirectory + "/" + name;
}

std::string memoryFilePathOf(const Program& program, const std::string& fileName) {
  return pathInWorkingDirectory(program, nameOnDisk(program.workingDirectory, fileName));
}

std::string memoryFilePath(const Program& program) {
  return memoryFilePathOf(program, program.core.memoryFileName);
}

MemoryListView memoryListView(Program& program) {
  return MemoryListView{program.screen, program.memory, program.memoryList, program.rig};
}

void refreshClock(Program& program) {
  idleRefresh(program.screen, program.clockState, program.platform.clock.localTime());
}

}  // namespace quindle
