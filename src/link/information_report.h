// The state an information report brings into RigStatus, together with the
// replies it leads to: both VFO frequencies and the current memory channel.
#pragma once

#include "link/replies.h"
#include "link/rig_status.h"

namespace quindle {

class RigLink;

// Takes a report into the state: it becomes the last report, and its fields
// the transceiver's function, split, offsets and channel.
void applyInformationReport(RigStatus& rig, const InformationReport& report);

// What became of one source's read in the refresh after a report: not read
// (an exchange before it failed, or a channel without a transmit side), read
// and the same as before, or read and taken as new.
enum class SourceRead { notRead, unchanged, taken };

// The reads of one refresh, by SourceIndex (A, B, M, MT).
struct SourceReads {
  SourceRead source[4] = {};
};

// Takes `report` into the state, then asks the radio for both VFO
// frequencies and the current memory channel (both sides of a split channel)
// and keeps the replies, telling in `reads` what each brought. False, at
// once, when an exchange failed.
[[nodiscard]] bool refreshSources(RigLink& link, RigStatus& rig, const InformationReport& report,
                                  SourceReads& reads);

}  // namespace quindle
