#pragma once

namespace quindle {

struct Program;

// The common end of every menu-driven operation: normal colours, the cursor
// hidden at 1,1, the clock tick stopped, the idle menu window back (normal
// display mode), "ai1;" due again, and the soft-key line redrawn.
void finishOperation(Program& program);

}  // namespace quindle
