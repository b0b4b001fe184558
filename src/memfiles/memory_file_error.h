// Reporting a memory file that could not be read or written.
#pragma once

#include <string>

namespace quindle {

struct Program;

// Three beeps and a short message naming the current memory file, what went
// wrong (`what`, e.g. "not saved") and the system's `reason`; waits for a key
// and puts back what the message covered, the position and the colours. The
// message goes where the operator is looking: the menu window in the normal
// display mode, row 25 in the full-list display mode, on the visible page
// even in the middle of an off-screen update.
void reportMemoryFileError(Program& program, const std::string& what, const std::string& reason);

// The last part of a "<place>: <reason>" error text, the part worth showing.
std::string shortReason(const std::string& error);

}  // namespace quindle
