// The main screen of the current display mode, drawn whole.
#pragma once

namespace quindle {

struct Program;

// Clears the page being drawn and draws the frame with the memory list; in
// the normal display mode also the emblem in the menu window, the memory
// file name and the date. Stops the one-second clock update, hides the
// cursor at 1,1 and draws the soft-key line. The status panels come with
// the next information report.
void drawMainScreen(Program& program);

// Writes the memory file name centred in columns 16-27 of row 10.
void showMemoryFileName(Program& program);

}  // namespace quindle
