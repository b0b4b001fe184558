// F1, Select: the source the transceiver works from, and split.
#include "ops/operation.h"
#include "ops/operations.h"
#include "platform/decimal_text.h"
#include "program/program.h"

namespace quindle {

Next selectSource(Program& program) {
  if (!beginMenuOperation(program)) return Next::restart;
  const std::string choice =
      ask(program, Question{MenuStyle::popUp, MenuId::sourceSelection, "ABMSQ", "Source", 1,
                            EntryKind::hotKeyOrChannel, /*suffixForbidden=*/true});
  RigLink& link = program.link;
  const RigStatus& rig = program.rig;
  if (choice == "A") {
    link.send(commands::selectFunction(kFunctionVfoA));
  } else if (choice == "B") {
    link.send(commands::selectFunction(kFunctionVfoB));
  } else if (choice == "S") {
    // Split belongs to the VFOs; from memory it is left alone.
    if (rig.function == kFunctionVfoA || rig.function == kFunctionVfoB) {
      link.send(commands::split(!rig.report.split));
    }
  } else if (!choice.empty() && choice != "Q") {
    const int channel = numericValue(choice);
    link.send(commands::selectChannel(channel, /*upperCase=*/true));
    link.send(commands::selectFunction(kFunctionMemory));
    moveMemoryHighlight(memoryListView(program), rig.memoryChannel, channel);
  }
  finishOperation(program);
  return stayUnlessLinkFailed(program);
}

}  // namespace quindle
