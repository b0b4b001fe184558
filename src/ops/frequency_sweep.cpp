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
#include <optional>
#include <string>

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

// One run of the frequency sweep, from its first pass to the frequency kept
// or sent back.
class FrequencySweep {
 public:
  // Draws the arrow and the markers and takes what the radio last said of
  // the source the set works from as the working reply.
  FrequencySweep(Program& program, int direction);

  // Pass after pass, until the operator or an end of the range stops it.
  void run();
  // The frequency reached kept (a memory channel's in the memory table and
  // file too) or the starting one sent back, and the screen left as the
  // main loop draws it.
  void finish();

 private:
  void pass();
  void drawReached();
  // The keys of the sweep: a direction, a step ten times smaller or larger,
  // and 1 Hz (Home), each ending a paused sweep as well but the direction.
  void changeDirection(int sign);
  void smallerStep();
  void largerStep();
  void stepOfOneHertz();
  void keepMemoryChannel();

  Program& program_;
  // Split off: the transmit frequency is the same one, and moves too.
  const bool splitOff_;
  KeyboardSweep sweep_;
  int stepSize_;          // hertz a pass, signed
  bool restore_ = false;  // the starting frequency goes back at the end
  Function function_ = Function::vfoA;
  // Before the radio's first reply there is nothing to sweep from.
  std::optional<SourceReply> working_;
  std::optional<SourceReply> starting_;
  std::string reached_;  // the frequency the sweep reached, display form
  long long reachedHertz_ = 0;
  bool moved_ = false;
};

FrequencySweep::FrequencySweep(Program& program, int direction)
    : program_(program),
      splitOff_(!program.rig.report.split),
      sweep_(program, frequencySweepOverlay(program.screen, splitOff_),
             [&program] { useAccentColours(program.screen); }),
      stepSize_(signOf(direction)) {
  const RigStatus& rig = program.rig;
  sweep_.showArrow(direction);
  program.events.pollKey();  // one keystroke that waited is dropped
  sweep_.showMarkers();
  function_ = rig.function;
  working_ = lastReplyOf(rig, function_);
  starting_ = working_;
}

void FrequencySweep::run() {
  sweep_.run(
      TuningHandlers{
          [this] { changeDirection(+1); },
          [this] { changeDirection(-1); },
          [this] { smallerStep(); },
          [this] { largerStep(); },
          [this] { stepOfOneHertz(); },
      },
      [this] {
        program_.events.pollKey();
        useAccentColours(program_.screen);
      },
      [this] { pass(); });
}

void FrequencySweep::pass() {
  FrequencyStepResult step;
  step.atRangeEnd = true;  // nothing to step
  if (working_) {
    step = frequencyStep(program_.link, program_.rig, program_.panels.lines, function_, *working_,
                         stepSize_);
  }
  moved_ = moved_ || step.sent;
  if (step.atRangeEnd || step.display.empty()) sweep_.end();
  if (!step.display.empty()) {
    reached_ = step.display;
    reachedHertz_ = step.hertz;
    drawReached();
  }
  // The step has left the line before the next one, or a pause, comes:
  // a pause stops the radio within this one step.
  program_.link.waitUntilSent();
}

// The frequency reached on the tuning line and in the panels it moves, with
// the RIT or XIT offset where that is on.
void FrequencySweep::drawReached() {
  Screen& screen = program_.screen;
  const RigStatus& rig = program_.rig;
  drawTuningFigure(screen, sweep_.overlay(), reached_);
  std::string offsetFrequency = reached_;
  if (rig.ritOn || rig.xitOn) offsetFrequency = applyOffset(reached_, rig.report.offsetHertz);
  drawPanelFrequency(screen, PanelSide::receive, rig.ritOn ? offsetFrequency : reached_);
  if (splitOff_) {
    useNormalColours(screen);
    drawPanelFrequency(screen, PanelSide::transmit, rig.xitOn ? offsetFrequency : reached_);
    useAccentColours(screen);
  }
}

void FrequencySweep::changeDirection(int sign) {
  sweep_.changeDirection(sign);
  stepSize_ = std::abs(stepSize_) * sign;
}

void FrequencySweep::smallerStep() {
  if (std::abs(stepSize_) > kSmallestStep) stepSize_ = tenthOf(stepSize_);
  sweep_.endIfPaused();
}

void FrequencySweep::largerStep() {
  if (std::abs(stepSize_) < kLargestStep) stepSize_ *= 10;
  sweep_.endIfPaused();
}

void FrequencySweep::stepOfOneHertz() {
  stepSize_ = signOf(stepSize_);
  if (sweep_.endIfPaused()) restore_ = true;
}

void FrequencySweep::finish() {
  Screen& screen = program_.screen;
  RigLink& link = program_.link;
  sweep_.eraseOverlay();
  if (!link.failed()) {
    if (restore_ && starting_) {
      // A memory read goes back as its channel's write, a VFO reply as the
      // VFO's command with a line end.
      const std::string writeBack = writeBackOf(*starting_);
      link.send(function_ == Function::memory ? writeBack : commands::withLineEnd(writeBack));
      keepAsLastReply(program_.rig, program_.panels.lines, function_, *starting_);
    } else if (function_ == Function::memory && moved_ && !restore_) {
      keepMemoryChannel();
    }
  }
  screen.reverseHighlight = false;
  useNormalColours(screen);
  endKeyboardTuning(program_);
}

// The program's copy of the channel (its receive half for 90-99) takes the
// new frequency, and so does the memory file.
void FrequencySweep::keepMemoryChannel() {
  const int index = memoryIndexOf(program_.rig.memoryChannel);
  if (index < 0) return;
  setFrequency(program_.memory, index, static_cast<long>(reachedHertz_));
  storeMemoryEntry(program_, index);
}

}  // namespace

Next frequencySweep(Program& program, int direction) {
  program.screen.reverseHighlight = true;
  if (!stopAutomaticInformation(program)) return Next::restart;
  startClockAndSuspendKeys(program);
  FrequencySweep sweep(program, direction);
  sweep.run();
  sweep.finish();
  return stayUnlessLinkFailed(program);
}

}  // namespace quindle
