#include "link/rig_status.h"

namespace quindle {

void resetRigStatus(RigStatus& rig) {
  rig.split = 0;
  rig.lastMemoryChannelRead = "zz";
  rig.sourceLine[kSourceA] = std::string(14, ' ') + "VA";
  rig.sourceLine[kSourceB] = std::string(14, ' ') + "VB";
  rig.sourceLine[kSourceM] = std::string(16, ' ');
  rig.sourceLine[kSourceMT] = std::string(16, ' ');
  rig.sourceLine[kSourceRule] = std::string(16, '\xC4');
  for (int s = 0; s < 4; ++s) {
    rig.lastReply[s].clear();
    rig.shownMode[s].clear();
    rig.lineChanged[s] = false;
  }
  rig.changes = ChangeMarks{};
}

}  // namespace quindle
