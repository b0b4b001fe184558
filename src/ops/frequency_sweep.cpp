// Up and Down: the frequency of the source the set works from (VFO A, VFO B
// or the current memory channel) swept by a step a pass, as fast as the line
// takes the commands, until the operator stops it, keeping the new frequency
// or going back to the one the sweep started from.
//
// While it runs: Up or Down pauses it, and the next Up or Down resumes it in
// that key's direction; Right makes the step ten times larger and Left ten
// times smaller (1 Hz to 10 kHz), and either ends the sweep when it is
// paused, keeping the frequency; Home makes the step 1 Hz again, and when the
// sweep is paused ends it with the starting frequency sent back. The sweep
// also ends at 30 kHz and at 29.999999 MHz, the ends of what the set takes.
// A memory channel that keeps its new frequency has it stored in the memory
// table and the memory file too.
#include <cmath>
#include <cstdlib>

#include "ops/frequency_step.h"
#include "ops/keyboard_tuning.h"
#include "ops/memory_writes.h"
#include "ops/operation.h"
#include "ops/operations.h"
#include "program/program.h"
#include "screen/frequency_forms.h"
#include "views/status_panels.h"

namespace quindle {
namespace {

constexpr int kSmallestStep = 1;
constexpr int kLargestStep = 10000;

int signOf(int value) {
  return value < 0 ? -1 : 1;
}

// A tenth of a step, rounded to the nearest integer (halves to even).
int tenthOf(int step) {
  return static_cast<int>(std::nearbyint(step / 10.0));
}

}  // namespace

Next frequencySweep(Program& program, int direction) {
  Screen& screen = program.screen;
  RigStatus& rig = program.rig;
  RigLink& link = program.link;
  EventHub& events = program.events;

  int stepSize = signOf(direction);  // hertz a pass, signed
  bool restore = false;              // the starting frequency goes back at the end
  screen.reverseHighlight = true;
  if (!stopAutomaticInformation(program)) return Next::restart;
  startClockAndSuspendKeys(program);

  // Split off: the transmit frequency is the same one, and moves too.
  const bool splitOff = !rig.report.split;
  KeyboardSweep sweep(program, frequencySweepOverlay(screen, splitOff),
                      [&screen] { useAccentColours(screen); });
  sweep.showArrow(direction);
  events.pollKey();  // one keystroke that waited is dropped
  sweep.showMarkers();

  const int function =
      rig.function >= kFunctionVfoA && rig.function <= kFunctionMemory ? rig.function : 0;
  // Before the radio's first reply there is nothing to sweep from.
  std::optional<SourceReply> working = lastReplyOf(rig, function);
  FrequencyStepResult nothingToStep;
  nothingToStep.atRangeEnd = true;
  const std::optional<SourceReply> starting = working;
  std::string base;  // the frequency the sweep reached, display form
  long long reachedHertz = 0;
  bool moved = false;
  auto changeFrequencyDirection = [&](int sign) {
    sweep.changeDirection(sign);
    stepSize = std::abs(stepSize) * sign;
  };
  auto pass = [&] {
    const FrequencyStepResult step =
        working ? frequencyStep(link, rig, function, *working, stepSize) : nothingToStep;
    moved = moved || step.sent;
    if (step.atRangeEnd || step.display.empty()) sweep.end();
    if (!step.display.empty()) {
      base = step.display;
      reachedHertz = step.hertz;
      drawTuningFigure(screen, sweep.overlay(), base);
      std::string offsetFrequency = base;
      if (rig.ritOn || rig.xitOn) offsetFrequency = applyOffset(base, rig.report.offsetHertz);
      drawPanelFrequency(screen, PanelSide::receive, rig.ritOn ? offsetFrequency : base);
      if (splitOff) {
        useNormalColours(screen);
        drawPanelFrequency(screen, PanelSide::transmit, rig.xitOn ? offsetFrequency : base);
        useAccentColours(screen);
      }
    }
    // The step has left the line before the next one, or a pause, comes:
    // a pause stops the radio within this one step.
    link.waitUntilSent();
  };
  sweep.run(
      TuningHandlers{
          [&] { changeFrequencyDirection(+1); },
          [&] { changeFrequencyDirection(-1); },
          [&] {  // smaller step
            if (std::abs(stepSize) > kSmallestStep) stepSize = tenthOf(stepSize);
            sweep.endIfPaused();
          },
          [&] {  // larger step
            if (std::abs(stepSize) < kLargestStep) stepSize *= 10;
            sweep.endIfPaused();
          },
          [&] {  // 1 Hz, or back to the start
            stepSize = signOf(stepSize);
            if (sweep.endIfPaused()) restore = true;
          },
      },
      [&] {
        events.pollKey();
        useAccentColours(screen);
      },
      pass);

  sweep.eraseOverlay();
  if (!link.failed()) {
    if (function == kFunctionMemory) {
      if (restore && starting) {
        link.send(writeBackOf(*starting));
        keepAsLastReply(rig, function, *starting);
      } else if (moved && !restore) {
        // The program's copy of the channel (its receive half for 90-99)
        // takes the new frequency, and so does the memory file.
        const int index = memoryIndexOf(rig.memoryChannel);
        if (index >= 0) {
          setFrequency(program.memory, index, static_cast<long>(reachedHertz));
          storeMemoryEntry(program, index);
        }
      }
    } else if (restore && starting) {
      link.send(commands::withLineEnd(writeBackOf(*starting)));
      keepAsLastReply(rig, function, *starting);
    }
  }
  screen.reverseHighlight = false;
  useNormalColours(screen);
  endKeyboardTuning(program);
  return stayUnlessLinkFailed(program);
}

}  // namespace quindle
