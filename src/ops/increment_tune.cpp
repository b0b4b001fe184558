// F4, Incrmt: RIT and XIT on or off, the offset cleared, or stepped 10 Hz at
// a time to a typed value with the panels following every step.
#include <cmath>

#include "ops/operation.h"
#include "ops/operations.h"
#include "program/program.h"
#include "screen/frequency_forms.h"
#include "views/status_panels.h"

namespace quindle {
namespace {

// The offset in kilohertz as the increment line shows it: ' 0.12K', '-0.05K'.
std::string incrementText(int steps) {
  return offsetFigure(steps < 0, std::abs(steps)) + "K";
}

// One step sent and shown: the increment line, the stored offset, and the
// frequencies that carry the offset.
void showStep(Program& program, int steps, int direction) {
  Screen& screen = program.screen;
  RigStatus& rig = program.rig;
  PanelState& panels = program.panels;
  if (rig.ritOn || rig.xitOn) {
    useAccentColours(screen);
  } else {
    useNormalColours(screen);
  }
  drawIncrementFigure(screen, panels, incrementText(steps));

  keepOffset(rig, 10 * direction + rig.report.offsetHertz);
  const int offset = rig.report.offsetHertz;

  applyPanelOffset(panels, rig.ritOn, rig.xitOn, offset);
  if (rig.ritOn) drawPanelFrequencyOf(screen, PanelSide::receive, panels);
  if (rig.xitOn) drawPanelFrequencyOf(screen, PanelSide::transmit, panels);
}

}  // namespace

int currentOffsetSteps(const RigStatus& rig) {
  return static_cast<int>(std::floor(rig.report.offsetHertz / 10.0));
}

void clearOffset(Program& program) {
  program.link.send(commands::clearOffset());
  keepOffset(program.rig, 0);
}

void stepOffsetTo(Program& program, int current, int target) {
  if (target == current) return;
  const int direction = target > current ? 1 : -1;
  const std::string command = direction > 0 ? commands::offsetUp() : commands::offsetDown();
  for (int n = current; n != target; n += direction) {
    // A link that failed takes no more steps: none is shown that never went.
    if (!program.link.send(command)) return;
    showStep(program, n + direction, direction);
  }
}

Next incrementTune(Program& program) {
  if (!beginMenuOperation(program)) return Next::restart;
  RigStatus& rig = program.rig;
  const int current = currentOffsetSteps(rig);
  const std::string choice = ask(program, Question{MenuStyle::popUp, MenuId::incrementTune, "RTCQ",
                                                   "Change", 3, EntryKind::frequencyStep});
  RigLink& link = program.link;
  // On when the report marks it off; a report that marks it neither way
  // has it switched off.
  const InformationReport& report = rig.report;
  if (choice == "R") {
    link.send(commands::rit(report.rit == false));
  } else if (choice == "T") {
    link.send(commands::xit(report.xit == false));
  } else if (choice == "C") {
    clearOffset(program);
  } else if (!choice.empty() && choice != "Q") {
    stepOffsetTo(program, current, program.menu.stepCount);
  }
  finishOperation(program);
  return stayUnlessLinkFailed(program);
}

}  // namespace quindle
