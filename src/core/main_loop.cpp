#include "core/main_loop.h"

#include <algorithm>
#include <optional>
#include <vector>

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
  Next (*handler)(Program&);
  bool normalDisplayOnly;
};

Next showOtherListHalf(Program& program) {
  // The clock update stays off until the next menu operation, as after
  // every redraw of the list.
  program.events.stopTimer();
  toggleMemoryListHalf(memoryListView(program));
  return Next::stay;
}

// The bindings renewed while the transceiver receives, in the order they are
// renewed; PgDn follows them on every pass.
const MainBinding kMainBindings[] = {
    {functionKey(1), selectSource, false},
    {functionKey(2), [](Program& p) { return setSourceValue(p, SourceValue::frequency); }, false},
    {functionKey(3), [](Program& p) { return setSourceValue(p, SourceValue::mode); }, false},
    {functionKey(4), incrementTune, false},
    {functionKey(5), copySource, false},
    {functionKey(6), memoryFilesMenu, true},
    {functionKey(7), scanMenu, true},
    {kPgUp, showOtherListHalf, true},
    {kGreyPgUp, showOtherListHalf, true},
    {functionKey(8), shellOut, false},
    {functionKey(9), toggleDisplay, false},
    {functionKey(10), quitProgram, false},
    {kUp, [](Program& p) { return frequencySweep(p, +1); }, false},
    {kGreyUp, [](Program& p) { return frequencySweep(p, +1); }, false},
    {kLeft, [](Program& p) { return offsetSweep(p, -10); }, false},
    {kGreyLeft, [](Program& p) { return offsetSweep(p, -10); }, false},
    {kRight, [](Program& p) { return offsetSweep(p, +10); }, false},
    {kGreyRight, [](Program& p) { return offsetSweep(p, +10); }, false},
    {kDown, [](Program& p) { return frequencySweep(p, -1); }, false},
    {kGreyDown, [](Program& p) { return frequencySweep(p, -1); }, false},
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

// The function key a digit stands for on the main screen, whose soft-key
// line numbers the keys 1)Select ... 10)Quit: 1-9 for F1-F9 and 0 for F10,
// for terminals and desktops that keep some function keys to themselves.
// 0 for any other key.
int functionKeyOfDigit(const KeyPress& key) {
  if (key.extended() || key.character < '0' || key.character > '9') return 0;
  return key.character == '0' ? 10 : key.character - '0';
}

// With --reconnect, a radio heard nothing from for this long at the idle
// main screen is asked "if;": switched off, it would otherwise never be
// missed, since the idle loop asks it nothing and sets only write.
constexpr Micros kSilenceBeforeAsking = 10 * kMicrosPerSecond;

// When the time shown on the clock line changes next.
Micros nextClockChange(Program& program) {
  LocalTime now = program.platform.clock.localTime();
  return program.platform.clock.now() + (kMicrosPerSecond - now.microsecond);
}

// When the idle wait ends at the latest: the clock's next change, or with
// --reconnect the end of the radio's allowed silence if that comes first.
Micros idleDeadline(Program& program) {
  const Micros clockChange = nextClockChange(program);
  if (!program.core.reconnect) return clockChange;
  return std::min(clockChange, program.link.lastHeard() + kSilenceBeforeAsking);
}

// With --reconnect: asks a radio that has been silent too long for its
// report, through an ordinary exchange, so that a missing or garbled answer
// fails the link as any exchange does. A report that differs from the last
// is taken in as the radio's own; the same one needs nothing more.
Next askTheSilentRadio(Program& program) {
  RigLink& link = program.link;
  if (!program.core.reconnect || link.failed()) return Next::stay;
  // What waits is the receive event's to take, and news of the radio.
  if (link.hasInput()) return Next::stay;
  if (program.platform.clock.now() < link.lastHeard() + kSilenceBeforeAsking) return Next::stay;
  const std::optional<InformationReport> report = link.readInformation();
  if (!report) return Next::restart;
  if (*report == program.rig.report) return Next::stay;
  return takeInformationReport(program, *report);
}

}  // namespace

Next MainLoop::start() {
  Program& program = program_;
  Screen& screen = program.screen;
  program.memoryList.half = 0;
  // Blank in the normal colours, not in those the start-up prompt left.
  useNormalColours(screen);
  clearScreen(screen);
  beginOffscreenUpdate(screen);
  drawMainScreen(program);
  layout::moveToRest(screen);
  for (const KeyDefinition& d : kKeyDefinitions) {
    program.events.defineKey(d.key, d.flag, d.scanCode);
  }
  shownMemoryFileName_.clear();
  stopsSeen_ = program.platform.serial.stopWordsSaid();
  *asked_ = Next::stay;
  return takeEvents();
}

void MainLoop::takeStops() {
  Program& program = program_;
  const unsigned stops = program.platform.serial.stopWordsSaid();
  if (stops == stopsSeen_) return;
  stopsSeen_ = stops;
  if (!program.rig.transmitting) return;
  // The port put the set on receive as the program stopped: the panels say
  // so, and the keys are the receive ones again.
  program.rig.transmitting = false;
  KeepDrawingState keep(program.screen);
  drawReceiveTransmit(program.screen, program.rig, program.panels);
}

Next MainLoop::pass() {
  Program& program = program_;
  CoreState& core = program.core;
  Screen& screen = program.screen;
  *asked_ = Next::stay;
  takeStops();
  renewBindings();
  // A handler's link failed: the loop leaves for the box at once.
  if (program.link.failed()) return further(*asked_, Next::restart);
  refreshClock(program);
  if (normalDisplay(screen) && core.memoryFileName != shownMemoryFileName_) {
    showMemoryFileName(program);
    shownMemoryFileName_ = core.memoryFileName;
  }
  if (!core.autoInfoOn) {
    program.link.send(commands::autoInformation(true));
    core.autoInfoOn = true;
  }
  // The pass's work is done: sleep until a key, a report from the radio or
  // the next change of the clock text. This is the idle point, where the
  // rig-control port's sets are carried out, and with --reconnect where a
  // silent radio is asked whether it is still there.
  if (*asked_ == Next::stay && !program.link.failed()) {
    program.events.waitIdle(idleDeadline(program));
    if (*asked_ == Next::stay && !program.link.failed()) *asked_ = askTheSilentRadio(program);
  }
  if (program.link.failed()) return further(*asked_, Next::restart);
  if (*asked_ == Next::end) return Next::end;
  return takeEvents();
}

Next MainLoop::takeEvents() {
  EventHub& events = program_.events;
  // A digit presses its function key, taken as the key itself is: run at
  // the next renewal, or not at all where the key is not bound (F6 and F7
  // in the full list). Any other key no binding took is dropped.
  if (const std::optional<KeyPress> key = events.pollKey()) {
    if (const int n = functionKeyOfDigit(*key)) events.pressKey(functionKey(n));
  }
  events.bindReceive([&program = program_, asked = asked_] {
    const Next next = onInformationReply(program);
    *asked = further(*asked, next);
  });
  events.setReceiveState(BindingState::enabled);
  events.setReceiveState(BindingState::held);
  if (program_.link.failed()) return Next::restart;
  return *asked_ == Next::restart ? Next::restart : Next::stay;
}

// Enable (a remembered press runs now), bind, hold. The handler's answer
// reaches the loop through the binding, also when it runs later, at a
// waiting point of another handler (PgDn during a keyboard sweep).
//
// A handler that runs here turns the keys off for its operation, and those
// renewed before it would stay off for the rest of the pass: a press of one
// right after the operation (a function key, or a digit) would be dropped.
// So the keys are renewed again while the last round left one of them off.
void MainLoop::renewBindings() {
  while (renewRound() && *asked_ == Next::stay) {
  }
}

bool MainLoop::renewRound() {
  EventHub& events = program_.events;
  std::vector<int> renewed;
  auto renew = [&](const MainBinding& binding) {
    // After a handler whose link failed the keys stay as it left them, so
    // that the error box takes every key.
    if (program_.link.failed()) return;
    events.setKeyState(binding.key, BindingState::enabled);
    events.bindKey(binding.key, [&program = program_, asked = asked_, handler = binding.handler] {
      // First the handler, which may run others at its waiting points.
      const Next next = handler(program);
      *asked = further(*asked, next);
    });
    events.setKeyState(binding.key, BindingState::held);
    renewed.push_back(binding.key);
  };
  if (!program_.rig.transmitting) {
    for (const MainBinding& b : kMainBindings) {
      if (!b.normalDisplayOnly || normalDisplay(program_.screen)) renew(b);
    }
  }
  for (const MainBinding& b : kTransmitBindings) renew(b);
  return std::any_of(renewed.begin(), renewed.end(),
                     [&](int key) { return events.keyState(key) == BindingState::off; });
}

}  // namespace quindle
