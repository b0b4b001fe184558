#include "ops/on_information_reply.h"

#include "link/information_report.h"
#include "ops/operation.h"
#include "program/program.h"

namespace quindle {

Next onInformationReply(Program& program) {
  Screen& screen = program.screen;
  RigStatus& rig = program.rig;
  beginOffscreenUpdate(screen);
  useNormalColours(screen);
  program.events.setReceiveState(BindingState::off);
  // A report that never came, or came garbled, leaves nothing to take in.
  std::optional<InformationReport> report = program.link.collectReport();
  if (!report) return stayUnlessLinkFailed(program);
  rig.changes = ChangeMarks{true, true, true, true, true, true, true, true, true};
  if (!refreshSources(program.link, rig, *report)) return Next::restart;
  ++rig.reportsTaken;
  drawStatusPanels(screen, rig, program.panels);
  for (bool& changed : rig.lineChanged) changed = false;
  return Next::stay;
}

}  // namespace quindle
