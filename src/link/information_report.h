// The transceiver's information report: what its characters mean, and the
// state it brings into RigStatus together with the replies it leads to.
//
// The report (38 characters) by position from 1: 3-13 frequency, 19-23 the
// RIT/XIT offset (sign and four digits), 24 RIT, 25 XIT, 27-28 memory
// channel, 29 "1" while transmitting, 30 mode digit, 31 function, 33 split.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "link/rig_status.h"

namespace quindle {

class RigLink;

// The fields of a report. A field that would select a row of a table
// (function, split, mode, channel) is present only when the table has it.
struct InformationReport {
  bool ritOn = false;
  bool xitOn = false;
  bool transmitting = false;
  std::optional<char> function;        // '0'-'2'
  std::optional<char> split;           // '0' or '1'
  std::optional<char> mode;            // '0'-'6'
  std::optional<std::string> channel;  // two digits
};

// Reads the fields of a report; no input or output.
InformationReport parseInformationReport(std::string_view report);

// Takes a report's fields into the state. A field the report lacks stays as
// the last good report had it.
void applyInformationReport(RigStatus& rig, const InformationReport& report);

// Takes the report in `rig.informationReply` into the state, then asks the
// radio for both VFO frequencies and the current memory channel (both sides
// of a split channel) and rebuilds the source lines. False, at once, when an
// exchange failed.
[[nodiscard]] bool refreshSources(RigLink& link, RigStatus& rig);

}  // namespace quindle
