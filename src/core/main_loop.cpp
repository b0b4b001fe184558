#include "core/main_loop.h"

#include <functional>

#include "core/program.h"
#include "link/information_reply.h"
#include "ops/pending_operations.h"
#include "screen/memory_list.h"
#include "screen/screen_frame.h"

namespace quindle {
namespace {

struct MainBinding {
  int key;
  void (*handler)(Program&);
  bool normalDisplayOnly;
};

// The bindings renewed while the transceiver receives, in the order they are
// renewed; PgDn (16 and 23) follows them on every pass.
const MainBinding kMainBindings[] = {
    {1, selectSource, false},
    {2, [](Program& p) { setSourceValue(p, 0); }, false},
    {3, [](Program& p) { setSourceValue(p, 1); }, false},
    {4, incrementTune, false},
    {5, copySource, false},
    {6, memoryFilesMenu, true},
    {7, scanMenu, true},
    {15, toggleMemoryListHalf, true},
    {22, toggleMemoryListHalf, true},
    {8, shellOut, false},
    {9, toggleDisplay, false},
    {10, quitProgram, false},
    {11, [](Program& p) { frequencySweep(p, +1); }, false},
    {18, [](Program& p) { frequencySweep(p, +1); }, false},
    {12, [](Program& p) { offsetSweep(p, -10); }, false},
    {19, [](Program& p) { offsetSweep(p, -10); }, false},
    {13, [](Program& p) { offsetSweep(p, +10); }, false},
    {20, [](Program& p) { offsetSweep(p, +10); }, false},
    {14, [](Program& p) { frequencySweep(p, -1); }, false},
    {21, [](Program& p) { frequencySweep(p, -1); }, false},
};

const MainBinding kTransmitBindings[] = {
    {16, toggleTransmit, false},
    {23, toggleTransmit, false},
};

struct KeyDefinition {
  int key;
  std::uint8_t flag;
  std::uint8_t scanCode;
};

constexpr KeyDefinition kKeyDefinitions[] = {
    {15, 0, keys::kScanPgUp},   {16, 0, keys::kScanPgDn},   {17, 0, keys::kScanEsc},
    {18, 128, keys::kScanUp},   {19, 128, keys::kScanLeft}, {20, 128, keys::kScanRight},
    {21, 128, keys::kScanDown}, {22, 128, keys::kScanPgUp}, {23, 128, keys::kScanPgDn},
    {24, 128, keys::kScanHome}, {25, 0, keys::kScanHome},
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

void drawMainScreen(Program& program) {
  Screen& screen = program.screen;
  clearScreen(screen);
  beginOffscreenUpdate(screen);
  useNormalColours(screen);
  drawTitlePicture(screen);
  screen.window = kMenuWindow;
  drawWindowFrame(screen);
  program.memoryList.half = 0;
  drawScreenFrame(program);
  useNormalColours(screen);
  drawSoftKeyLine(program);
  endOffscreenUpdate(screen);
  moveTo(screen, 1, 1);
}

}  // namespace

void showMemoryFileName(Program& program) {
  Screen& screen = program.screen;
  const std::string& name = program.core.memoryFileName;
  writeAt(screen, 10, 16, std::string(12, ' '));
  int shift = name.size() < 12 ? static_cast<int>(12 - name.size()) / 2 : 0;
  writeAt(screen, 10, 16 + shift, name.substr(0, 12));
}

Flow mainLoop(Program& program) {
  CoreState& core = program.core;
  EventHub& events = program.events;
  drawMainScreen(program);
  for (const KeyDefinition& d : kKeyDefinitions) events.defineKey(d.key, d.flag, d.scanCode);
  std::string shownMemoryFileName;

  for (;;) {
    if (core.quitRequested) return shutdown(program);
    events.pollKey();  // a key no binding took is dropped
    events.bindReceive([&program] { onInformationReply(program); });
    events.setReceiveState(BindingState::enabled);
    events.setReceiveState(BindingState::held);
    if (program.link.linkFailed || core.shellDone) return core.ending ? Flow::end : Flow::restart;
    if (program.rig.transmitting == 0) {
      for (const MainBinding& b : kMainBindings) {
        if (!b.normalDisplayOnly || program.screen.displayMode == 0) renew(program, b);
      }
    }
    for (const MainBinding& b : kTransmitBindings) renew(program, b);
    idleRefresh(program);
    if (program.screen.displayMode == 0 && core.memoryFileName != shownMemoryFileName) {
      showMemoryFileName(program);
      shownMemoryFileName = core.memoryFileName;
    }
    if (!core.autoInfoOn) {
      sendCommand(program, "ai1;");
      core.autoInfoOn = true;
    }
    // The pass's work is done: sleep until a key, a report from the radio or
    // the next change of the clock text.
    if (!core.quitRequested && !core.shellDone && !program.link.linkFailed) {
      events.waitForActivity(nextClockChange(program));
    }
  }
}

}  // namespace quindle
