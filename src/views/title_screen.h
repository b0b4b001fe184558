#pragma once

namespace quindle {

struct Screen;

// The start-up title screen over rows 1 to 21: the program's name in large
// block letters and what it is for, in the current colours.
void drawStartupTitle(Screen& screen);

}  // namespace quindle
