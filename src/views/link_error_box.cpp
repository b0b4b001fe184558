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

constexpr int kDetailRow = 14;
constexpr int kDetailColumn = 30;
constexpr std::size_t kDetailWidth = 23;  // the box's inner width

}  // namespace

void drawLinkErrorBox(Screen& screen, const std::string& portText, std::string_view detail) {
  beginOffscreenUpdate(screen);
  useAccentColours(screen);
  screen.window = kCommunicationErrorWindow;
  drawWindowFrame(screen);
  clearWindowInterior(screen);
  useAccentColours(screen);
  writeAt(screen, 4, 33, "I/O ERROR: COMM " + portText);
  for (const BoxLine& line : kBoxLines) writeAt(screen, line.row, line.column, line.text);
  if (!detail.empty()) writeAt(screen, kDetailRow, kDetailColumn, detail.substr(0, kDetailWidth));
  endOffscreenUpdate(screen);
}

}  // namespace quindle
