// The communication-error box, shown when the transceiver does not answer or
// its port cannot be opened.
#pragma once

#include <string>
#include <string_view>

namespace quindle {

struct Screen;

// Draws the box over the middle of the screen, off-screen, in the accent
// colours: the port's digit, the device tried (`device`, may be empty) under
// it, what to check, Enter to restart and Esc to leave, and what went wrong
// (`detail`, may be empty) on the box's last free row. Each fits the box's
// inner width: a longer device keeps its end, a longer detail its start.
// `retrying`: the program tries the radio again by itself, and the row
// between what went wrong and what to check says so.
void drawLinkErrorBox(Screen& screen, const std::string& portText, std::string_view device,
                      std::string_view detail, bool retrying = false);

}  // namespace quindle
