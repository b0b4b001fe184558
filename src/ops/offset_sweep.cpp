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

struct OffsetSweep {
  int offsetStep = kStepHertz;  // hertz a pass, signed
  int sweepDelay = kStartDelay;
  bool paused = false;
  bool done = false;
};

// The frequency of a panel line, nine characters however short the line.
std::string frequencyOf(std::string line) {
  line.resize(9, ' ');
  return line;
}

int roundedQuarter(int value) {
  return static_cast<int>(std::nearbyint(value / 4.0));  // halves to even
}

struct Places {
  int arrowRow;
  int arrowColumn;
  int figureRow;
  int figureColumn;
};

Places placesOf(const Program& program) {
  if (normalDisplay(program.screen)) {
    const int incrementRow = program.panels.sourceEntries + 4;
    return {incrementRow, 25, incrementRow, 36};
  }
  const int row = program.rig.memoryChannel >= 90 ? 5 : 4;
  return {row, 3, row, 10};
}

}  // namespace

void offsetSweep(Program& program, int direction) {
  Screen& screen = program.screen;
  RigStatus& rig = program.rig;
  RigLink& link = program.link;
  EventHub& events = program.events;
  PanelState& panels = program.panels;
  const bool normal = normalDisplay(screen);

  startClockAndSuspendKeys(program);
  events.setReceiveState(BindingState::off);
  if (normal) {
    if (rig.ritOn) {
      useAccentColours(screen);
      writeAt(screen, 4, 21, std::string(1, tuning_glyphs::kMarker));
    }
    if (rig.xitOn) {
      useNormalColours(screen);
      writeAt(screen, 8, 21, std::string(1, tuning_glyphs::kMarker));
    }
  }
  const Places at = placesOf(program);
  // The offset's figures in the accent colours while it acts on a frequency.
  auto offsetColours = [&] {
    if (rig.ritOn || rig.xitOn) {
      useAccentColours(screen);
    } else {
      useNormalColours(screen);
    }
  };
  auto showArrow = [&](int sign) {
    writeAt(screen, at.arrowRow, at.arrowColumn,
            std::string(1, sign > 0 ? tuning_glyphs::kArrowUp : tuning_glyphs::kArrowDown));
  };
  offsetColours();
  showArrow(direction);
  events.pollKey();  // one keystroke that waited is dropped
  link.send(commands::autoInformation(false));

  OffsetSweep sweep;
  sweep.offsetStep = direction > 0 ? kStepHertz : -kStepHertz;
  auto changeOffsetDirection = [&](int sign) {
    if (sweep.paused) {
      KeepDrawingState keep(screen);
      offsetColours();
      showArrow(sign);
    }
    sweep.offsetStep = kStepHertz * sign;
    sweep.paused = !sweep.paused;
  };
  auto stopIfPaused = [&] {
    if (!sweep.paused) return;
    sweep.done = true;
    sweep.paused = false;
  };
  {
    TuningKeys keys(events, TuningHandlers{
                                [&] {  // faster
                                  if (sweep.sweepDelay > kFastestToShorten) {
                                    sweep.sweepDelay = roundedQuarter(sweep.sweepDelay);
                                  }
                                  stopIfPaused();
                                },
                                [&] {  // slower
                                  if (sweep.sweepDelay <= kSlowestToLengthen) sweep.sweepDelay *= 4;
                                  stopIfPaused();
                                },
                                [&] { changeOffsetDirection(-1); },
                                [&] { changeOffsetDirection(+1); },
                                [&] { sweep.sweepDelay = kStartDelay; },
                            });
    while (!sweep.done && !link.failed()) {
      const int offset = rig.report.offsetHertz;
      if (std::abs(offset) >= kOffsetLimit) {
        sweep.done = true;
      } else {
        link.send(sweep.offsetStep > 0 ? commands::offsetUp()
                                       : commands::withLineEnd(commands::offsetDown()));
        keepOffset(rig, offset + sweep.offsetStep);
        offsetColours();
        writeAt(screen, at.figureRow, at.figureColumn, offsetFigure(rig.report));
      }
      events.pause(static_cast<Micros>(sweep.sweepDelay) * kMicrosPerLoopPass);
      // The step has left the line before the next one, or a pause, comes.
      link.waitUntilSent();

      const int offsetNow = rig.report.offsetHertz;
      panels.receiveText.resize(16, ' ');
      panels.transmitText.resize(16, ' ');
      if (rig.ritOn) {
        panels.receiveText.replace(0, 9, applyOffset(frequencyOf(panels.receiveBase), offsetNow));
      }
      if (rig.xitOn) {
        panels.transmitText.replace(0, 9, applyOffset(frequencyOf(panels.transmitBase), offsetNow));
      }
      if (rig.ritOn) {
        useAccentColours(screen);
        writeAt(screen, normal ? 3 : 7, normal ? 5 : 4,
                panels.receiveText.substr(0, normal ? 13 : 12));
        useNormalColours(screen);
      }
      if (rig.xitOn) {
        writeAt(screen, normal ? 7 : 8, normal ? 5 : 4,
                panels.transmitText.substr(0, normal ? 13 : 12));
      }
      events.waitUntil([&] { return !sweep.paused; });
    }
  }

  events.setReceiveState(BindingState::off);
  if (!rig.ritOn && !rig.xitOn) useNormalColours(screen);
  writeAt(screen, at.arrowRow, at.arrowColumn, " ");
  useNormalColours(screen);
  if (normal) {
    if (rig.ritOn) writeAt(screen, 4, 21, " ");
    if (rig.xitOn) writeAt(screen, 8, 21, " ");
  }
  if (!link.failed()) link.send(commands::autoInformation(false));
  screen.reverseHighlight = false;
  // On hold, as the main loop's pass left it: a report that came meanwhile
  // is taken at the loop's next pass.
  events.setReceiveState(BindingState::held);
  endKeyboardTuning(program);
}

}  // namespace quindle
