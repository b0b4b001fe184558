#include "core/main_loop.h"

#include "ops/main_screen.h"
#include "ops/memory_files.h"
#include "ops/on_information_reply.h"
#include "ops/operations.h"
#include "program/program.h"
#include "scan/scan_menu.h"
#include "views/layout.h"

namespace quindle {
namespace {

using namespace key_numbers;

struct MainBinding {
  int key;
  void (*handler)(Program&);
  bool normalDisplayOnly;
};

void showOtherListHalf(Program& program) {
  // The clock update stays off until the next menu operation, as after
  // every redraw of the list.
  program.events.stopTimer();
  toggleMemoryListHalf(memoryListView(program));
}

// The bindings renewed while the transceiver receives, in the order they are
// renewed; PgDn follows them on every pass.
const MainBinding kMainBindings[] = {
    {functionKey(1), selectSource, false},
    {functionKey(2), [](Program& p) { setSourceValue(p, SourceValue::frequency); }, false},
    {functionKey(3), [](Program& p) { setSourceValue(p, SourceValue::mode); }, false},
    {functionKey(4), incrementTune, false},
    {functionKey(5), copySource, false},
    {functionKey(6), memoryFilesMenu, true},
    {functionKey(7), scanMenu, true},
    {kPgUp, showOtherListHalf, true},
    {kGreyPgUp, showOtherListHalf, true},
    {functionKey(8), shellOut, false},
    {functionKey(9), toggleDisplay, false},
    {functionKey(10), quitProgram, false},
    {kUp, [](Program& p) { frequencySweep(p, +1); }, false},
    {kGreyUp, [](Program& p) { frequencySweep(p, +1); }, false},
    {kLeft, [](Program& p) { offsetSweep(p, -10); }, false},
    {kGreyLeft, [](Program& p) { offsetSweep(p, -10); }, false},
    {kRight, [](Program& p) { offsetSweep(p, +10); }, false},
    {kGreyRight, [](Program& p) { offsetSweep(p, +10); }, false},
    {kDown, [](Program& p) { frequencySweep(p, -1); }, false},
    {kGreyDown, [](Program& p) { frequencySweep(p, -1); }, false},
};

const MainBinding kTransmitBindings[] = {
    {kPgDn, toggleTransmit, false},
    {kGreyPgDn, toggleTransmit, false},
};

struct KeyDefinition {
  int key;
  std::uint8_t flag;
  std::uint8_t scanCode;
};

constexpr KeyDefinition kKeyDefinitions[] = {
    {kPgUp, 0, keys::kScanPgUp},
    {kPgDn, 0, keys::kScanPgDn},
    {kEsc, 0, keys::kScanEsc},
    {kGreyUp, kGreyKeyFlag, keys::kScanUp},
    {kGreyLeft, kGreyKeyFlag, keys::kScanLeft},
    {kGreyRight, kGreyKeyFlag, keys::kScanRight},
    {kGreyDown, kGreyKeyFlag, keys::kScanDown},
    {kGreyPgUp, kGreyKeyFlag, keys::kScanPgUp},
    {kGreyPgDn, kGreyKeyFlag, keys::kScanPgDn},
    {kGreyHome, kGreyKeyFlag, keys::kScanHome},
    {kHome, 0, keys::kScanHome},
};

// Enable (a remembered press runs now), bind, hold.
void renew(Program& program, const MainBinding& binding) {
  EventHub& events = program.events;
  events.setKeyState(binding.key, BindingState::enabled);
  events.bindKey(binding.key, [&program, handler = binding.handler] { handler(program); });
  events.setKeyState(binding.key, BindingState::held);
}

// When the time shown on the clock line changes next.
Micros nextClockChange(Program& program) {
  LocalTime now = program.platform.clock.localTime();
  return program.platform.clock.now() + (kMicrosPerSecond - now.microsecond);
}

bool leavingTheLoop(const Program& program) {
  return program.core.quitRequested || program.core.shellDone || program.link.failed();
}

}  // namespace

Flow mainLoop(Program& program) {
  CoreState& core = program.core;
  EventHub& events = program.events;
  Screen& screen = program.screen;
  program.memoryList.half = 0;
  // Blank in the normal colours, not in those the start-up prompt left.
  useNormalColours(screen);
  clearScreen(screen);
  beginOffscreenUpdate(screen);
  drawMainScreen(program);
  layout::moveToRest(screen);
  for (const KeyDefinition& d : kKeyDefinitions) events.defineKey(d.key, d.flag, d.scanCode);
  std::string shownMemoryFileName;

  for (;;) {
    if (core.quitRequested) return shutdown(program);
    events.pollKey();  // a key no binding took is dropped
    events.bindReceive([&program] { onInformationReply(program); });
    events.setReceiveState(BindingState::enabled);
    events.setReceiveState(BindingState::held);
    if (program.link.failed() || core.shellDone) return core.ending ? Flow::end : Flow::restart;
    if (!program.rig.transmitting) {
      for (const MainBinding& b : kMainBindings) {
        if (!b.normalDisplayOnly || normalDisplay(screen)) renew(program, b);
      }
    }
    for (const MainBinding& b : kTransmitBindings) renew(program, b);
    refreshClock(program);
    if (normalDisplay(screen) && core.memoryFileName != shownMemoryFileName) {
      showMemoryFileName(program);
      shownMemoryFileName = core.memoryFileName;
    }
    if (!core.autoInfoOn) {
      program.link.send(commands::autoInformation(true));
      core.autoInfoOn = true;
    }
    // The pass's work is done: sleep until a key, a report from the radio or
    // the next change of the clock text. This is the idle point, where the
    // rig-control port's sets are carried out.
    if (!leavingTheLoop(program)) events.waitIdle(nextClockChange(program));
  }
}

}  // namespace quindle
