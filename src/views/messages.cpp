/*
 * Writes texts at the places set in the layout header, in whatever colours are current. Apart from
 * showBottomLine, the show functions do not blank their place first, so the tail of a longer text
 * stays until it is cleared or overwritten.
 */
#include "views/messages.h"

#include <string>

#include "views/layout.h"

namespace quindle {
namespace {

using namespace layout;

const std::string kBlankRow(kScreenColumns, ' ');
const std::string kBlankInside(kMenuInnerWidth, ' ');

}  // namespace

void showBottomLine(Screen& screen, std::string_view text) {
  clearBottomLine(screen);
  writeAt(screen, kBottomRow, kBottomLineColumn, text);
}

void clearBottomLine(Screen& screen) {
  writeAt(screen, kBottomRow, kBottomLineColumn, kBlankRow);
}

void showMessageAndKeyPrompt(Screen& screen, std::string_view message) {
  writeAt(screen, kMessage.row, kMessage.column, message);
  writeAt(screen, kMessageKeyPrompt.row, kMessageKeyPrompt.column, "Press any key");
}

void clearMessageRows(Screen& screen) {
  // Starts at the window's inner column, not at the message's own, so the row is emptied wherever
  // the text began.
  writeAt(screen, kMessage.row, kMenuInnerColumn, kBlankInside);
  writeAt(screen, kMessageKeyPrompt.row, kMenuInnerColumn, kBlankInside);
}

void showItemMessage(Screen& screen, std::string_view text) {
  writeAt(screen, kItemMessage.row, kItemMessage.column, text);
}

void showTransferCount(Screen& screen, std::string_view count) {
  writeAt(screen, kTransferCount.row, kTransferCount.column, count);
}

}  // namespace quindle
