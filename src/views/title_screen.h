#pragma once

#include <string_view>

namespace quindle {

struct Screen;

// The start-up title screen over rows 1 to 21: the program's name in large
// block letters and what it is for, in the current colours.
void drawStartupTitle(Screen& screen);
// Under the title, inside its window: the prompt to go on to the main
// screen.
void drawStartupPrompt(Screen& screen);
// The message of a program that cannot start, one line a row from the top
// left, and under it the line that names the file and what is wrong with
// it; the ScreenCursor left at the top left.
void drawSetupMessage(Screen& screen, std::string_view problem);

// The message shown when the configuration or the memory file is unusable.
extern const char* const kSetupMessage[4];
extern const char* const kPressAnyKeyLine;

}  // namespace quindle
