// The source lines of the status panels (A, B, M, MT): what each shows,
// kept apart from what the radio said. A value set from the keyboard shows
// at once and stays until the radio's own changes.
#pragma once

#include <optional>
#include <string>

#include "link/information_report.h"
#include "link/rig_status.h"

namespace quindle {

// What the line of a source shows: its frequency, mode and, for the memory
// lines, channel; blanks where none. VFO lines end in "VA" or "VB".
struct SourceShown {
  std::optional<long long> hertz;
  std::optional<Mode> mode;
  std::optional<int> channel;
};

struct SourceLines {
  SourceShown shown[4];
  // The mode each line last took from the radio; none at start-up. A line
  // takes the radio's mode only when this changes.
  std::optional<Mode> radioMode[4];
};

// The lines after the refresh of a report: a VFO line read takes its
// frequency when its reply was new, and the VFO's mode when that changed; a
// memory line whose read was taken takes its frequency and channel, and its
// mode when that changed. A line not read stays as it was.
void showSourceReads(SourceLines& lines, const RigStatus& rig, const SourceReads& reads);

// The 16-character line of source `source` (SourceIndex): columns 1-9 the
// frequency in the display form, 11-13 the mode name, 15-16 "VA", "VB" or
// the channel; blanks where the line shows nothing yet. The rule is 16
// single horizontal lines.
std::string sourceLineText(const SourceLines& lines, int source);

}  // namespace quindle
