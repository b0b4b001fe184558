// Right and Left: the RIT/XIT offset swept 10 Hz a pass, up or down, with a
// pause between passes that Up shortens and Down lengthens, until the
// operator stops it or the offset reaches 1.29 kHz either way.
//
// While it runs: Left or Right pauses it, and the next Left or Right resumes
// it in that key's direction; Up (faster) and Down (slower) change the pause
// by four times, and end the sweep when it is paused; Home puts the pause
// back to its start. The offset is counted in the stored information report
// and shown on the increment line, and the RECEIVE (RIT) or TRANSMIT (XIT)
// frequency follows each step.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "ops/keyboard_tuning.h"
#include "ops/operation.h"
#include "ops/operations.h"
#include "program/program.h"
#include "screen/frequency_forms.h"
#include "views/status_panels.h"

namespace quindle {
namespace {

// The pause between passes, in loop passes of kMicrosPerLoopPass: 0.12 s.
constexpr int kStartDelay = 24000;
// Up divides the pause only while it is above this; Down multiplies it only
// while it is at most kSlowestToLengthen.
constexpr int kFastestToShorten = 20;
constexpr int kSlowestToLengthen = 6000;
constexpr int kOffsetLimit = 1290;
constexpr int kStepHertz = 10;

int roundedQuarter(int value) {
  return static_cast<int>(std::nearbyint(value / 4.0));  // halves to even
}

}  // namespace

Next offsetSweep(Program& program, int direction) {
  Screen& screen = program.screen;
  RigStatus& rig = program.rig;
  RigLink& link = program.link;
  EventHub& events = program.events;
  PanelState& panels = program.panels;

  startClockAndSuspendKeys(program);
  events.setReceiveState(BindingState::off);
  // The offset's figures in the accent colours while it acts on a frequency.
  auto offsetColours = [&] {
    if (rig.ritOn || rig.xitOn) {
      useAccentColours(screen);
    } else {
      useNormalColours(screen);
    }
  };
  const bool splitChannel = rig.memoryChannel >= 90;
  KeyboardSweep sweep(program,
                      offsetSweepOverlay(screen, panels, splitChannel, rig.ritOn, rig.xitOn),
                      offsetColours);
  sweep.showMarkers();
  sweep.showArrow(direction);
  events.pollKey();  // one keystroke that waited is dropped
  if (!stopAutomaticInformation(program)) return Next::restart;

  int offsetStep = direction > 0 ? kStepHertz : -kStepHertz;  // hertz a pass, signed
  int sweepDelay = kStartDelay;
  auto changeOffsetDirection = [&](int sign) {
    sweep.changeDirection(sign);
    offsetStep = kStepHertz * sign;
  };
  auto pass = [&] {
    const int offset = rig.report.offsetHertz;
    if (std::abs(offset) >= kOffsetLimit) {
      sweep.end();
    } else {
      if (!link.send(offsetStep > 0 ? commands::offsetUp()
                                    : commands::withLineEnd(commands::offsetDown())) &&
          link.failed()) {
        return;  // the sweep ends, and the error box follows
      }
      keepOffset(rig, offset + offsetStep);
      offsetColours();
      drawTuningFigure(screen, sweep.overlay(), offsetFigure(rig.report));
    }
    events.pause(static_cast<Micros>(sweepDelay) * kMicrosPerLoopPass);
    // The step has left the line before the next one, or a pause, comes.
    link.waitUntilSent();

    const int offsetNow = rig.report.offsetHertz;
    applyPanelOffset(panels, rig.ritOn, rig.xitOn, offsetNow);
    if (rig.ritOn) {
      useAccentColours(screen);
      drawPanelFrequencyAndMode(screen, PanelSide::receive, panels.receiveText);
      useNormalColours(screen);
    }
    if (rig.xitOn) drawPanelFrequencyAndMode(screen, PanelSide::transmit, panels.transmitText);
  };
  auto stopIfPaused = [&] { sweep.endIfPaused(); };
  sweep.run(TuningHandlers{
                [&] {  // faster
                  if (sweepDelay > kFastestToShorten) sweepDelay = roundedQuarter(sweepDelay);
                  stopIfPaused();
                },
                [&] {  // slower
                  if (sweepDelay <= kSlowestToLengthen) sweepDelay *= 4;
                  stopIfPaused();
                },
                [&] { changeOffsetDirection(-1); },
                [&] { changeOffsetDirection(+1); },
                [&] { sweepDelay = kStartDelay; },
            },
            nullptr, pass);

  events.setReceiveState(BindingState::off);
  if (!rig.ritOn && !rig.xitOn) useNormalColours(screen);
  sweep.eraseOverlay();
  if (!link.failed()) link.send(commands::autoInformation(false));
  screen.reverseHighlight = false;
  // On hold, as the main loop's pass left it: a report that came meanwhile
  // is taken at the loop's next pass.
  events.setReceiveState(BindingState::held);
  endKeyboardTuning(program);
  return stayUnlessLinkFailed(program);
}

}  // namespace quindle
