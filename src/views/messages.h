// The messages and prompts that operations show beside their menus: under
// the prompts in the menu window, and on row 25.
#pragma once

#include <string_view>

namespace quindle {

struct Screen;

// Row 25 blanked, then `text` from its first column, in the current colours.
void showBottomLine(Screen& screen, std::string_view text);
// Row 25 blanked in the current colours.
void clearBottomLine(Screen& screen);

// `message` with "Press any key" under it, on the rows under the prompts of
// the menu window, in the current colours.
void showMessageAndKeyPrompt(Screen& screen, std::string_view message);
// Those two rows blanked across the window's inside.
void clearMessageRows(Screen& screen);

// What a Memory Files item is doing, under its Name prompt.
void showItemMessage(Screen& screen, std::string_view text);
// A transfer's count ("  5/110"), under the item's message.
void showTransferCount(Screen& screen, std::string_view count);

}  // namespace quindle
