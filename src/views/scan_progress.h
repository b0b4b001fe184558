// What a running scan shows: the channel lines under its table in the menu
// window (a rule, what is scanned, the frequency reached), its hints on row
// 25, and where it stopped, on the status panels.
#pragma once

#include <string_view>

namespace quindle {

struct Screen;

// Row 25: how to pause the scan.
void showScanHint(Screen& screen);
// The rule over the channel lines.
void drawScanRule(Screen& screen);
// A group's channel: the rule, "Memory: " with its channel and kind (as
// "12f"), and its frequency and mode with the leading blanks left out,
// blanked to the window's edge.
void drawScannedChannel(Screen& screen, std::string_view channelAndKind,
                        std::string_view frequencyAndMode);
// A range: the rule and "Scan range [begin] to [end]".
void drawScannedRange(Screen& screen, std::string_view begin, std::string_view end);
// The frequency a range reached, with its mode.
void drawScannedFrequency(Screen& screen, std::string_view frequencyAndMode);
// The pause: "[Scanning paused]" over the channel lines, and on row 25 what
// the keys do now.
void showScanPaused(Screen& screen);

// Where a stopped group left the set, on the memory channel's line in the
// source list: first when the set works from memory, else after the two
// VFOs and the rule between them (one row further with split). `label` is
// "TR" or "RX", `line` the channel's frequency, mode and number.
void drawScanStoppedChannel(Screen& screen, bool memoryFunction, bool split, std::string_view label,
                            std::string_view line);

}  // namespace quindle
