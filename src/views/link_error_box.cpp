/*
 * Draws the communication-error box in one off-screen update: frame, blanked interior, title,
 * fixed advice, then the optional lines. The fixed lines come from a table, and the device, retry
 * and detail rows lie in the gaps it leaves. Texts that vary in length are cut to the inner width
 * so that they stay off the frame.
 */
#include "views/link_error_box.h"

#include "screen/screen.h"
#include "views/layout.h"

namespace quindle {
namespace {

struct BoxLine {
  int row;
  int column;
  const char* text;
};

constexpr int kFirstRow = layout::kErrorBoxFirstTextRow;
constexpr int kTextColumn = layout::kErrorBoxTextColumn;

// Row 9, kFirstRow + 3, is left out on purpose: it separates the two paragraphs and is where the
// retry line goes.
constexpr BoxLine kBoxLines[] = {
    {kFirstRow, kTextColumn, "The TS-440S does not"},
    {kFirstRow + 1, kTextColumn, "respond to a Quindle"},
    {kFirstRow + 2, kTextColumn, "command."},
    {kFirstRow + 4, kTextColumn, "Check all connections"},
    {kFirstRow + 5, kTextColumn, "and press ENTER to"},
    {kFirstRow + 6, kTextColumn, "restart the Quindle"},
    {kFirstRow + 7, kTextColumn, "or ESC for DOS exit."},
};

constexpr int kDeviceRow = layout::kErrorBoxDevice.row;
constexpr int kRetryRow = layout::kErrorBoxRetry.row;
constexpr int kRetryColumn = layout::kErrorBoxRetry.column;
// Its 22 characters fill columns 31 to 52, the last one inside the right edge at 53; a longer text
// would overwrite the frame.
constexpr const char* kRetryLine = "Trying again every 2 s";
constexpr int kDetailRow = layout::kErrorBoxDetail.row;
constexpr int kFreeColumn = layout::kErrorBoxDevice.column;
constexpr std::size_t kInnerWidth = layout::kErrorBoxInnerWidth;

// A device path is told apart by its end (/dev/serial/by-id/...-port0), so a
// long one loses its start.
std::string fittedDevice(std::string_view device) {
  if (device.size() <= kInnerWidth) return std::string(device);
  constexpr std::string_view kCut = "...";
  // With an inner width of 23, the dots take 3 characters and the last 20 of the path follow.
  return std::string(kCut) +
         std::string(device.substr(device.size() - (kInnerWidth - kCut.size())));
}

}  // namespace

void drawLinkErrorBox(Screen& screen, const std::string& portText, std::string_view device,
                      std::string_view detail, bool retrying) {
  beginOffscreenUpdate(screen);
  useAccentColours(screen);
  // Framing and blanking work on the current window, so it must be set before both.
  screen.window = kCommunicationErrorWindow;
  drawWindowFrame(screen);
  clearWindowInterior(screen);
  useAccentColours(screen);
  writeAt(screen, layout::kErrorBoxTitle.row, layout::kErrorBoxTitle.column,
          "I/O ERROR: COMM " + portText);
  for (const BoxLine& line : kBoxLines) writeAt(screen, line.row, line.column, line.text);
  if (!device.empty()) writeAt(screen, kDeviceRow, kFreeColumn, fittedDevice(device));
  if (retrying) writeAt(screen, kRetryRow, kRetryColumn, kRetryLine);
  if (!detail.empty()) writeAt(screen, kDetailRow, kFreeColumn, detail.substr(0, kInnerWidth));
  endOffscreenUpdate(screen);
}

}  // namespace quindle
