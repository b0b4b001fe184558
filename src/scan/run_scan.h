// The start of a scan: the SCAN menu's Groups, Ranges and Both.
//
// The scan runs over the unlocked entries of the program's scan table again
// and again until the operator stops it with Esc. Esc is noticed only in a
// group's dwell and in a range's sweep step, so a scan that would come to
// neither is refused before it starts (scan/scan_start.h).
#pragma once

#include "program/next.h"

namespace quindle {

struct Program;

// What the SCAN menu's G, R and B scan.
enum class ScanKind { groups, ranges, both };

// Runs a scan of `kind` until it is stopped and returns to the SCAN menu. A
// scan that would never reach a dwell or a sweep step is refused with a
// message instead. Next::restart when an exchange failed: the SCAN menu
// then leaves at once.
Next runScan(Program& program, ScanKind kind);

}  // namespace quindle
