// The whole program in-process: a virtual console, a scripted keyboard, a fake
// clock and a serial port (the fake one, or any other such as the simulated
// transceiver's link), wired into one Program.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "kit/fake_devices.h"
#include "kit/fake_time.h"
#include "kit/scratch_directory.h"
#include "program/next.h"
#include "program/program.h"

namespace quindle::testkit {

// Display mode 0 (normal) or 1 (full list), as tables of cases number them.
inline DisplayMode displayModeOf(int number) {
  return number == 1 ? DisplayMode::fullList : DisplayMode::normal;
}

struct TestWorld {
  // With `serial` null the world uses its own FakeSerialPort. A serial port
  // that is also an EventSource is consulted by the fake waiter. A serial
  // port that keeps time (the simulated radio's line) shares `sharedClock`.
  explicit TestWorld(SerialPort* serial = nullptr, FakeClock* sharedClock = nullptr);

  ScratchDirectory directory;  // the program's working directory
 private:
  FakeClock ownClock_;

 public:
  FakeClock& clock;
  FakeWaiter waiter{clock};
  VirtualConsole console;
  ScriptedKeyboard keyboard{clock};
  FakeSerialPort fakeSerial{clock};
  FakeCommandInterpreter shell;
  ScheduledActions actions;
  Program program;

  Screen& screen() { return program.screen; }
  EventHub& events() { return program.events; }
  // The page the operator sees right now, as the terminal would show it.
  const Page& shownPage() {
    presentScreen(program);
    return console.shown;
  }
};

// A world around a serial port of the test's own that answers queries with
// `answers` (a `Port` built from the world's clock, the answers and
// `more`), opened as COM1.
template <class Port>
struct WorldWithPort {
  template <class... More>
  explicit WorldWithPort(std::vector<std::string> answers, More&&... more)
      : port(clock, std::move(answers), std::forward<More>(more)...) {
    std::string error;
    port.open('1', error);
  }
  FakeClock clock;
  Port port;
  TestWorld world{&port, &clock};
  RigLink& link = world.program.link;
};

// What an operation called on its own returned (`next`), with what the
// program's stage loop does after it: when the link failed on the way, the
// radio-away stage, with the error box and the operator's answer. Next::end
// when the operator left with Esc.
Next withRadioAway(Program& program, Next next);

}  // namespace quindle::testkit
