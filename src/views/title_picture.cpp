#include "views/title_picture.h"

#include <string>

#include "screen/screen.h"
#include "views/layout.h"

namespace quindle {
namespace {

// The emblem of the idle menu window: a block-letter Q over the program's
// name, eleven rows within columns 7 to 20. '#' is a full block, 'v' a lower
// half block and '^' an upper half block.
constexpr const char* kEmblem[11] = {
    "   v####v   ",   //
    " v##^  ^##v ",   //
    " ##      ## ",   //
    " ##      ## ",   //
    " ##   v  ## ",   //
    " ^##v ^##^  ",   //
    "   ^####^##v",   //
    "         ^^ ",   //
    "Q U I N D L E",  //
    "^^^^^^^^^^^^^",  //
    "   TS-440S   ",  //
};

std::string blocks(const char* pattern) {
  std::string text;
  for (const char* p = pattern; *p != '\0'; ++p) {
    switch (*p) {
      case '#':
        text += glyphs::kFullBlock;
        break;
      case 'v':
        text += glyphs::kLowerHalf;
        break;
      case '^':
        text += glyphs::kUpperHalf;
        break;
      default:
        text += *p;
    }
  }
  return text;
}

}  // namespace

void drawTitlePicture(Screen& screen) {
  const layout::Place at = layout::kTitleEmblem;
  for (int line = 0; line < 11; ++line)
    writeAt(screen, at.row + line, at.column, blocks(kEmblem[line]));
}

void restoreIdleMenuWindow(Screen& screen) {
  clearWindowInterior(screen);
  screen.window = kMenuWindow;
  drawWindowFrame(screen);
  drawTitlePicture(screen);
}

}  // namespace quindle
