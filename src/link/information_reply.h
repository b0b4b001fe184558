// The transceiver's information report and what follows from it: the state
// in RigStatus, the frequencies of both VFOs and the current memory channel,
// the source lines, and the redrawn status panels.
#pragma once

namespace quindle {

struct Program;

// Handler of the serial receive event.
void onInformationReply(Program& program);
// Parses the report and asks for the VFO frequencies and the memory channel;
// returns early, with linkFailed set, when an exchange fails.
void refreshSources(Program& program);

}  // namespace quindle
