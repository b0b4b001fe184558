// One step of a frequency sweep: the frequency of a source moved by a signed
// number of hertz and sent to the radio. The keyboard's frequency sweep runs
// one step a pass; the scan engine steps its ranges with it too.
//
// The step works on a copy of the source's last reply (a reply to "fa;" or
// "fb;", 14 characters, or to a memory read, 24), the working reply: its
// 11-digit frequency field (characters 3-13, or 7-17 for a memory reply)
// takes the new frequency, the reply becomes the source's last reply in the
// transceiver's state, and it goes to the radio as it stands (a VFO reply
// sets that VFO) or with "w" as its second character (a memory reply writes
// its channel back).
//
// The step never leaves the frequencies the set takes (30 kHz to 29.999999
// MHz): one that would pass an end stops at that end, and says so, so that a
// sweep can end there instead of sending a frequency the set would refuse or
// one below zero. A working reply whose frequency is outside that range
// already (an empty memory channel reads as zero) is not stepped at all.
#pragma once

#include <string>

namespace quindle {

class RigLink;
struct RigStatus;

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
// last reply of source `function` (0 VFO A, 1 VFO B, 2 the memory channel's
// receive side) in `rig`, and sends it through `link`.
FrequencyStepResult frequencyStep(RigLink& link, RigStatus& rig, int function,
                                  std::string& workingReply, int stepSize);

// Keeps `reply` as the last reply of source `function` and puts its
// frequency into the source's panel line, so that the next report, which
// finds the set at that frequency, does not take the line for unchanged
// while it still shows the frequency from before.
void keepAsLastReply(RigStatus& rig, int function, const std::string& reply);

}  // namespace quindle
