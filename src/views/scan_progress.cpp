/*
 * Puts the state of a scan on screen, one piece per call, and keeps nothing between calls. The
 * channel and range functions draw the rule themselves before their lines, while
 * drawScannedFrequency rewrites just the frequency and so suits repeated calls. Hints go through
 * showBottomLine, so each replaces the one before.
 */
#include "views/scan_progress.h"

#include <algorithm>
#include <string>

#include "views/layout.h"
#include "views/messages.h"

namespace quindle {
namespace {

using namespace layout;

constexpr std::string_view kPauseHint = "Press [ESC] to pause scanning . . .";
constexpr std::string_view kPausedHint =
    "Press [ESC] to abort, [ENTER] to exit with changes, any other to continue";
const std::string kRule(kMenuInnerWidth, '\xC4');

}  // namespace

void showScanHint(Screen& screen) {
  showBottomLine(screen, kPauseHint);
}

void drawScanRule(Screen& screen) {
  writeAt(screen, kScanRule.row, kScanRule.column, kRule);
}

void drawScannedChannel(Screen& screen, std::string_view channelAndKind,
                        std::string_view frequencyAndMode) {
  drawScanRule(screen);
  writeAt(screen, kScanChannel.row, kScanChannel.column, "Memory: " + std::string(channelAndKind));
  // For an empty or all-blank text the search returns npos, which substr would reject with an
  // exception. Capped at the size, it yields an empty string and the line becomes all blanks.
  const std::size_t first =
      std::min(frequencyAndMode.find_first_not_of(' '), frequencyAndMode.size());
  // Blank to the window's inner edge, so that nothing of a longer line of the
  // channel before stays.
  std::string line(frequencyAndMode.substr(first));
  // The resize also cuts a text longer than the room left, which keeps it inside the window.
  line.resize(static_cast<std::size_t>(kMenuInnerEnd - kScanFrequency.column), ' ');
  writeAt(screen, kScanFrequency.row, kScanFrequency.column, line);
}

void drawScannedRange(Screen& screen, std::string_view begin, std::string_view end) {
  drawScanRule(screen);
  writeAt(screen, kScanRange.row, kScanRange.column,
          "Scan range [" + std::string(begin) + "] to [" + std::string(end) + "]");
}

void drawScannedFrequency(Screen& screen, std::string_view frequencyAndMode) {
  // Written as given, without the trimming and padding of drawScannedChannel.
  writeAt(screen, kScanFrequency.row, kScanFrequency.column, frequencyAndMode);
}

void showScanPaused(Screen& screen) {
  writeAt(screen, kScanPaused.row, kScanPaused.column, "[Scanning paused]");
  showBottomLine(screen, kPausedHint);
}

void drawScanStoppedChannel(Screen& screen, bool memoryFunction, bool split, std::string_view label,
                            std::string_view line) {
  // Entry 1 while working from memory; else entry 3, or 4 with split.
  const int entry = memoryFunction ? 1 : split ? 4 : 3;
  // Entries count from 1, so entry 4 is three rows below kFirstSourceRow.
  const int row = kFirstSourceRow + entry - 1;
  writeAt(screen, row, kSourceListColumn, label);
  writeAt(screen, row, kSourceLineColumn, line);
}

}  // namespace quindle
