// The communication-error box, shown when the transceiver does not answer or
// its port cannot be opened.
#include "core/program.h"
#include "link/rig_link.h"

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

void reportLinkFailure(Program& program, std::string_view detail) {
  Screen& screen = program.screen;
  beginOffscreenUpdate(screen);
  useAccentColours(screen);
  screen.window = kCommunicationErrorWindow;
  drawWindowFrame(screen);
  clearWindowInterior(screen);
  beep(program, 3);
  useAccentColours(screen);
  writeAt(screen, 4, 33, "I/O ERROR: COMM " + program.core.portText);
  for (const BoxLine& line : kBoxLines) writeAt(screen, line.row, line.column, line.text);
  if (!detail.empty()) writeAt(screen, kDetailRow, kDetailColumn, detail.substr(0, kDetailWidth));
  endOffscreenUpdate(screen);
  KeyPress key = program.events.waitForKey();
  if (!key.extended() && key.character == keys::kEsc) {
    exitToSystem(program);
    return;
  }
  useNormalColours(screen);
  program.link.linkFailed = true;
}

void exitToSystem(Program& program) {
  Screen& screen = program.screen;
  moveTo(screen, 1, 1);
  clearScreen(screen);
  program.platform.serial.close();
  discardLinkInput(program);
  program.core.ending = true;
  program.core.exitStatus = 0;
  // Everything that runs on tests linkFailed and gives up; the start-up loop
  // then sees that the program is ending instead of restarting it.
  program.link.linkFailed = true;
}

}  // namespace quindle
