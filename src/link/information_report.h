// The state an information report brings into RigStatus, together with the
// replies it leads to: both VFO frequencies and the current memory channel.
#pragma once

#include "link/replies.h"
#include "link/rig_status.h"

namespace quindle {

class RigLink;

// Takes a report into the state: it becomes the last report, and its fields
// the transceiver's function, split, mode, offsets and channel.
void applyInformationReport(RigStatus& rig, const InformationReport& report);

// Takes `report` into the state, then asks the radio for both VFO
// frequencies and the current memory channel (both sides of a split channel)
// and rebuilds the source lines. False, at once, when an exchange failed.
[[nodiscard]] bool refreshSources(RigLink& link, RigStatus& rig, const InformationReport& report);

}  // namespace quindle
