// The radio's information report, as the main loop's receive event brings
// it: the state taken in, the sources asked for, the panels redrawn.
#pragma once

#include "link/replies.h"
#include "program/next.h"

namespace quindle {

struct Program;

// Handler of the serial receive event. Collects the report, takes it into
// the transceiver state, asks for both VFOs and the memory channel and
// redraws the status panels off-screen. Returns at once, with nothing
// redrawn, when an exchange failed: Next::restart then.
Next onInformationReply(Program& program);

// The part of it after the collecting: `report`, however it came, taken in
// as the radio's own report is.
Next takeInformationReport(Program& program, const InformationReport& report);

}  // namespace quindle
