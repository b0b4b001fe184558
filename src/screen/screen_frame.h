// The main screen's frame in both display modes, and the soft-key line.
#pragma once

namespace quindle {

struct Program;

// The frame of the current display mode with the memory list inside it.
void drawScreenFrame(Program& program);
void drawNormalFrame(Program& program);
void drawFullListFrame(Program& program);
// Row 25: what F1-F10 do.
void drawSoftKeyLine(Program& program);

extern const char* const kSoftKeyLabels[10];

}  // namespace quindle
