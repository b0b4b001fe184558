// F1, Select: the source the transceiver works from, and split.
#include "ops/operation.h"
#include "ops/operations.h"
#include "program/program.h"

namespace quindle {

Next selectSource(Program& program) {
  if (!beginMenuOperation(program)) return Next::restart;
  const KeyOrSlot answer =
      askKeyOrChannel(program, Question{MenuStyle::popUp, MenuId::sourceSelection, "ABMSQ",
                                        "Source", 1, EntryKind::hotKeyOrChannel,
                                        /*suffixForbidden=*/true});
  const std::string& choice = answer.key;
  RigLink& link = program.link;
  const RigStatus& rig = program.rig;
  if (choice == "A") {
    link.send(commands::selectFunction(Function::vfoA));
  } else if (choice == "B") {
    link.send(commands::selectFunction(Function::vfoB));
  } else if (choice == "S") {
    // Split belongs to the VFOs; from memory it is left alone.
    if (rig.function != Function::memory) {
      link.send(commands::split(!rig.report.split));
    }
  } else if (answer.slot) {
    const int channel = answer.slot->channel.number();
    link.send(commands::selectChannel(channel, /*upperCase=*/true));
    link.send(commands::selectFunction(Function::memory));
    moveMemoryHighlight(memoryListView(program), rig.memoryChannel, channel);
  }
  finishOperation(program);
  return stayUnlessLinkFailed(program);
}

}  // namespace quindle
