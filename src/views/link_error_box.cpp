/*
 * Draws the communication-error box in one off-screen pass, so it appears complete. Fixed lines
 * come from a table that leaves rows 5, 9 and 14 free for the device, the retry notice and the
 * error detail, each written only when there is something to say.
 */
#include "views/link_error_box.h"

#include "screen/screen.h"

namespace quindle {
namespace {

struct BoxLine {
  int row;
  int column;
  const char* text;
};

constexpr BoxLine kBoxLines[] = {
    {6, 31, "The TS-440S does not"},
    {7, 31, "respond to a Quindle"},
    {8, 31, "command."},
    {10, 31, "Check all connections"},
    {11, 31, "and press ENTER to"},
    {12, 31, "restart the Quindle"},
    {13, 31, "or ESC for DOS exit."},
};

constexpr int kDeviceRow = 5;
constexpr int kRetryRow = 9;
constexpr int kRetryColumn = 31;
constexpr const char* kRetryLine = "Trying again every 2 s";
constexpr int kDetailRow = 14;
constexpr int kFreeColumn = 30;
// From column 30 this reaches column 52; longer text would run over the frame.
constexpr std::size_t kInnerWidth = 23;

// A device path is told apart by its end (/dev/serial/by-id/...-port0), so a
// long one loses its start.
std::string fittedDevice(std::string_view device) {
  // A 30-character path keeps its last 20 characters after the three dots, 23 in all; one of
  // exactly 23 is returned whole.
  if (device.size() <= kInnerWidth) return std::string(device);
  constexpr std::string_view kCut = "...";
  return std::string(kCut) +
         std::string(device.substr(device.size() - (kInnerWidth - kCut.size())));
}

}  // namespace

void drawLinkErrorBox(Screen& screen, const std::string& portText, std::string_view device,
                      std::string_view detail, bool retrying) {
  beginOffscreenUpdate(screen);
  useAccentColours(screen);
  // The frame and the clearing both work on screen.window, so it must be set before either call.
  screen.window = kCommunicationErrorWindow;
  drawWindowFrame(screen);
  clearWindowInterior(screen);
  useAccentColours(screen);
  writeAt(screen, 4, 33, "I/O ERROR: COMM " + portText);
  for (const BoxLine& line : kBoxLines) writeAt(screen, line.row, line.column, line.text);
  if (!device.empty()) writeAt(screen, kDeviceRow, kFreeColumn, fittedDevice(device));
  if (retrying) writeAt(screen, kRetryRow, kRetryColumn, kRetryLine);
  // The view is cut by substr, which returns a shorter detail unchanged.
  if (!detail.empty()) writeAt(screen, kDetailRow, kFreeColumn, detail.substr(0, kInnerWidth));
  endOffscreenUpdate(screen);
}

}  // namespace quindle
