// One step of a frequency sweep: the frequency of a source moved by a signed
// number of hertz and sent to the radio. The keyboard's frequency sweep runs
// one step a pass; the scan engine steps its ranges with it too.
//
// The step works on a copy of what the radio last said of the source (its
// reply to "fa;" or "fb;", or its memory read), the working reply: it takes
// the new frequency, becomes the source's last reply in the transceiver's
// state, and goes back to the radio (a VFO reply sets that VFO; a memory
// reply, as its write-back, writes its channel).
//
// The step never leaves the frequencies the set takes (30 kHz to 29.999999
// MHz): one that would pass an end stops at that end, and says so, so that a
// sweep can end there instead of sending a frequency the set would refuse or
// one below zero. A working reply whose frequency is outside that range
// already (an empty memory channel reads as zero) is not stepped at all.
#pragma once

#include <optional>
#include <string>
#include <variant>

#include "link/replies.h"

namespace quindle {

class RigLink;
struct RigStatus;
struct SourceLines;

// What the radio said of a source: a VFO reply or a memory read.
using SourceReply = std::variant<VfoReply, MemoryReply>;

long long hertzOf(const SourceReply& reply);
// The command that gives the radio `reply` back: the VFO reply itself, or
// the memory read as the write of its channel.
std::string writeBackOf(const SourceReply& reply);
// The last reply of the source `function` works from (a VFO, or the memory
// channel's receive side); none before the first one.
std::optional<SourceReply> lastReplyOf(const RigStatus& rig, Function function);

struct FrequencyStepResult {
  // The frequency now in the working reply, in the 9-character display form.
  std::string display;
  // The same frequency in hertz (set whenever `display` is).
  long long hertz = 0;
  // The step was sent to the radio.
  bool sent = false;
  // The frequency stands at an end of the range (or could not be stepped):
  // a further step the same way would change nothing.
  bool atRangeEnd = false;
};

// Moves the frequency of `workingReply` by `stepSize` hertz, keeps it as the
// last reply of the source of `function` in `rig` (and in its line of `lines`), and
// sends it through `link`.
FrequencyStepResult frequencyStep(RigLink& link, RigStatus& rig, SourceLines& lines,
                                  Function function, SourceReply& workingReply, int stepSize);

// Keeps `reply` as the last reply of the source of `function` and puts its
// frequency into the source's panel line, so that the next report, which
// finds the set at that frequency, does not take the line for unchanged
// while it still shows the frequency from before.
void keepAsLastReply(RigStatus& rig, SourceLines& lines, Function function,
                     const SourceReply& reply);

}  // namespace quindle
