// The main screen's frame in both display modes, and the soft-key line.
#pragma once

#include "views/memory_list.h"

namespace quindle {

struct Screen;

// The frame of the current display mode with the memory list inside it.
void drawScreenFrame(MemoryListView list);
void drawNormalFrame(Screen& screen);
void drawFullListFrame(MemoryListView list);
// Row 25: what F1-F10 do.
void drawSoftKeyLine(Screen& screen);

extern const char* const kSoftKeyLabels[10];

}  // namespace quindle
