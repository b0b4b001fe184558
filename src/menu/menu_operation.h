// The start of every operation that asks the operator a question.
#pragma once

namespace quindle {

struct Program;

// Automatic information off ("ai0;"), the one-second clock tick on, key
// bindings 1-21 off (F1-F10 then type their soft-key texts; bindings 22-25
// keep their state), accent colours, and the menu window made current and,
// in the normal display mode, framed. The operation ends with
// finishOperation.
void beginMenuOperation(Program& program);

}  // namespace quindle
