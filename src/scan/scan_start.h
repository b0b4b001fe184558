// Whether a scan can be stopped once it has started.
//
// The operator stops a scan with Esc, and Esc is noticed only while a group
// holds a channel (the dwell) and after each step of a range's sweep. A scan
// whose passes come to neither would run for ever without a way out: one
// with no unlocked entry of the kind chosen, one whose unlocked groups hold
// only channels locked out of scanning, and one whose unlocked ranges begin
// and end on the same frequency (a range without a step). Such a scan is
// refused before anything is sent to the radio.
//
// Channels are looked up in the memory table by the memory-index numbering:
// a channel of 90 or more stands for its receive half.
#pragma once

#include <string>

#include "scan/run_scan.h"

namespace quindle {

struct Program;
struct MemoryTable;
struct ScanEntry;
struct ScanTable;

// Whether channel `channel` (0-99) is locked out in the memory table, which
// keeps it out of group scans. A channel outside 0-99 counts as
// locked: it has no entry to scan.
bool channelLockedOut(const MemoryTable& memory, int channel);
// The frequency in hertz stored in the memory table for channel `channel`
// (0-99); 0 for a channel outside 0-99.
long storedFrequency(const MemoryTable& memory, int channel);

// Whether the group would hold at least one channel: a channel from begin to
// end (in either direction) that is not locked out.
bool groupReachesADwell(const ScanEntry& group, const MemoryTable& memory);
// Whether the range would take at least one step: its two channels hold
// different frequencies.
bool rangeReachesAStep(const ScanEntry& range, const MemoryTable& memory);
// Whether a scan of `kind` would come to a dwell or a sweep step: an entry
// of the kind chosen whose lock is exactly "U" and that reaches one.
bool scanReachesAWait(const ScanTable& table, const MemoryTable& memory, ScanKind kind);

// True when the scan of `kind` over the program's tables may start.
// Otherwise it is refused where the operator looks: three beeps, "Nothing to
// scan" and "Press any key" below the SCAN menu's prompt (on row 25 in the
// full-list display mode); after a key the message is erased.
[[nodiscard]] bool scanMayStart(Program& program, ScanKind kind);

}  // namespace quindle
