// The operator's functions on the transceiver, each the handler of its key.
// They run in the frame of ops/operation.h and return what the main loop
// does next: stay, or restart when an exchange with the radio failed (they
// leave at once then).
#pragma once

#include <string>
#include <variant>

#include "program/next.h"
#include "radio/channel.h"
#include "radio/function.h"
#include "radio/hertz.h"
#include "radio/mode.h"

namespace quindle {

struct Program;
struct RigStatus;

// F1: work from VFO A, VFO B or a memory channel; split on or off.
Next selectSource(Program& program);

// What F2 and F3 set.
enum class SourceValue { frequency, mode };
// F2 (frequency) and F3 (mode) of VFO A, VFO B or a memory channel.
Next setSourceValue(Program& program, SourceValue what);
// A source as F2 and F3 name it: a VFO, or a memory channel's slot.
using Source = std::variant<Vfo, MemorySlot>;
// F2's and F3's action, also the rig-control port's: the frequency or the
// mode of `source` set in the radio, shown at once on a VFO's line, and for
// a memory slot read from the radio, changed and written back, then kept in
// the memory table and file. False when an exchange failed (for a slot,
// nothing then changes anywhere).
[[nodiscard]] bool setSourceFrequency(Program& program, const Source& source, Hertz frequency);
[[nodiscard]] bool setSourceMode(Program& program, const Source& source, Mode mode);

// F4: RIT and XIT on or off, the offset cleared or stepped to a typed value.
Next incrementTune(Program& program);
// F4's actions on the offset. The offset in steps of 10 Hz, rounded down,
// as the last report holds it; the offset cleared ("rc;"); the offset
// stepped from `current` to `target` steps one "ru;" or "rd;" at a time,
// the increment line and the frequencies with the offset following.
int currentOffsetSteps(const RigStatus& rig);
void clearOffset(Program& program);
void stepOffsetTo(Program& program, int current, int target);

// F5: copy or exchange frequency and mode between two sources.
Next copySource(Program& program);

// Right and Left (`direction` +10 or -10 Hz a pass): the RIT/XIT offset
// swept until the operator stops it or it reaches 1.29 kHz either way.
Next offsetSweep(Program& program, int direction);
// Up and Down (`direction` +1 or -1): the frequency of the source the set
// works from swept, at the pace of the line, until the operator stops it.
Next frequencySweep(Program& program, int direction);
// PgDn: transmit or receive, when transmit control allows it ("2").
Next toggleTransmit(Program& program);
// PgDn's command for `transmit` sent whatever the set was last known to do,
// and the panels showing it at once, as PgDn does; transmit control is not
// looked at. Counted in RigStatus::transmitSwitches. `confirmed`: sent again
// while the set refuses it, for when nobody is there to press PgDn again.
Next switchTransmit(Program& program, bool transmit, bool confirmed = false);

}  // namespace quindle
