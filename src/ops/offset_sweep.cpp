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

// One run of the offset sweep.
class OffsetSweep {
 public:
  // Draws the markers and the arrow and turns automatic information off.
  OffsetSweep(Program& program, int direction);

  // Pass after pass, until the operator stops it or the offset reaches its
  // limit.
  void run();
  // Automatic information off again and the screen and the receive event
  // left as the main loop's pass left them.
  void finish();

 private:
  void pass();
  // The RECEIVE (RIT) or TRANSMIT (XIT) frequency and mode with the offset.
  void drawOffsetPanels();
  // The offset's figures in the accent colours while it acts on a frequency.
  void offsetColours();
  // The keys of the sweep: a direction; a pause four times shorter or
  // longer, each ending a paused sweep as well; the pause of the start.
  void changeDirection(int sign);
  void faster();
  void slower();

  Program& program_;
  KeyboardSweep sweep_;
  int offsetStep_;  // hertz a pass, signed
  int sweepDelay_ = kStartDelay;
};

OffsetSweep::OffsetSweep(Program& program, int direction)
    : program_(program),
      sweep_(program,
             offsetSweepOverlay(program.screen, program.panels,
                                /*splitChannel=*/onSplitChannel(program.rig), program.rig.ritOn,
                                program.rig.xitOn),
             [this] { offsetColours(); }),
      offsetStep_(direction > 0 ? kStepHertz : -kStepHertz) {
  sweep_.showMarkers();
  sweep_.showArrow(direction);
  program.events.pollKey();  // one keystroke that waited is dropped
}

void OffsetSweep::run() {
  sweep_.run(TuningHandlers{
                 [this] { faster(); },
                 [this] { slower(); },
                 [this] { changeDirection(-1); },
                 [this] { changeDirection(+1); },
                 [this] { sweepDelay_ = kStartDelay; },
             },
             nullptr, [this] { pass(); });
}

void OffsetSweep::pass() {
  RigStatus& rig = program_.rig;
  RigLink& link = program_.link;
  const int offset = rig.report.offsetHertz;
  if (std::abs(offset) >= kOffsetLimit) {
    sweep_.end();
  } else {
    if (!link.send(offsetStep_ > 0 ? commands::offsetUp()
                                   : commands::withLineEnd(commands::offsetDown())) &&
        link.failed()) {
      return;  // the sweep ends, and the error box follows
    }
    keepOffset(rig, offset + offsetStep_);
    offsetColours();
    drawTuningFigure(program_.screen, sweep_.overlay(), offsetFigure(rig.report));
  }
  program_.events.pause(static_cast<Micros>(sweepDelay_) * kMicrosPerLoopPass);
  // The step has left the line before the next one, or a pause, comes.
  link.waitUntilSent();
  drawOffsetPanels();
}

void OffsetSweep::drawOffsetPanels() {
  Screen& screen = program_.screen;
  const RigStatus& rig = program_.rig;
  PanelState& panels = program_.panels;
  applyPanelOffset(panels, rig.ritOn, rig.xitOn, rig.report.offsetHertz);
  if (rig.ritOn) {
    useAccentColours(screen);
    drawPanelFrequencyAndMode(screen, PanelSide::receive, panels.receiveText);
    useNormalColours(screen);
  }
  if (rig.xitOn) drawPanelFrequencyAndMode(screen, PanelSide::transmit, panels.transmitText);
}

void OffsetSweep::offsetColours() {
  if (program_.rig.ritOn || program_.rig.xitOn) {
    useAccentColours(program_.screen);
  } else {
    useNormalColours(program_.screen);
  }
}

void OffsetSweep::changeDirection(int sign) {
  sweep_.changeDirection(sign);
  offsetStep_ = kStepHertz * sign;
}

void OffsetSweep::faster() {
  if (sweepDelay_ > kFastestToShorten) sweepDelay_ = roundedQuarter(sweepDelay_);
  sweep_.endIfPaused();
}

void OffsetSweep::slower() {
  if (sweepDelay_ <= kSlowestToLengthen) sweepDelay_ *= 4;
  sweep_.endIfPaused();
}

void OffsetSweep::finish() {
  const RigStatus& rig = program_.rig;
  EventHub& events = program_.events;
  events.setReceiveState(BindingState::off);
  if (!rig.ritOn && !rig.xitOn) useNormalColours(program_.screen);
  sweep_.eraseOverlay();
  if (!program_.link.failed()) program_.link.send(commands::autoInformation(false));
  program_.screen.reverseHighlight = false;
  // On hold, as the main loop's pass left it: a report that came meanwhile
  // is taken at the loop's next pass.
  events.setReceiveState(BindingState::held);
  endKeyboardTuning(program_);
}

}  // namespace

Next offsetSweep(Program& program, int direction) {
  startClockAndSuspendKeys(program);
  program.events.setReceiveState(BindingState::off);
  OffsetSweep sweep(program, direction);
  if (!stopAutomaticInformation(program)) return Next::restart;
  sweep.run();
  sweep.finish();
  return stayUnlessLinkFailed(program);
}

}  // namespace quindle
