// The communication-error box, shown when the transceiver does not answer or
// its port cannot be opened.
#pragma once

#include <string>
#include <string_view>

namespace quindle {

struct Screen;

// Draws the box over the middle of the screen, off-screen, in the accent
// colours: the port's digit, what to check, Enter to restart and Esc to
// leave; `detail` (may be empty) on the box's free row.
void drawLinkErrorBox(Screen& screen, const std::string& portText, std::string_view detail);

}  // namespace quindle
