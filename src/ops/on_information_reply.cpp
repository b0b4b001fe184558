#include "ops/on_information_reply.h"

#include "link/information_report.h"
#include "ops/operation.h"
#include "program/program.h"

namespace quindle {
namespace {

// Takes `report` in, inside the off-screen update already begun.
Next takeReport(Program& program, const InformationReport& report) {
  RigStatus& rig = program.rig;
  SourceReads reads;
  const bool answered = refreshSources(program.link, rig, report, reads);
  // The lines take what was read even when a later exchange failed.
  showSourceReads(program.panels.lines, rig, reads);
  if (!answered) return Next::restart;
  ++rig.reportsTaken;
  drawStatusPanels(program.screen, rig, program.panels);
  return Next::stay;
}

}  // namespace

Next onInformationReply(Program& program) {
  Screen& screen = program.screen;
  beginOffscreenUpdate(screen);
  useNormalColours(screen);
  program.events.setReceiveState(BindingState::off);
  // A report that never came, or came garbled, leaves nothing to take in.
  std::optional<InformationReport> report = program.link.collectReport();
  if (!report) return stayUnlessLinkFailed(program);
  return takeReport(program, *report);
}

Next takeInformationReport(Program& program, const InformationReport& report) {
  beginOffscreenUpdate(program.screen);
  useNormalColours(program.screen);
  return takeReport(program, report);
}

}  // namespace quindle
