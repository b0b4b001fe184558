#include "menu/menu.h"

#include <algorithm>
#include <string>

#include "platform/events.h"
#include "screen/screen.h"
#include "views/layout.h"

namespace quindle {
namespace {

using namespace layout;

const std::string kBlankLine(kScreenColumns, ' ');

constexpr int kFunctionKeys = 10;

// Label `functionKey` of row 25 at `column`: its number, ")", the label and
// two blanks. The column of the next one.
int writeSoftKeyLabel(Screen& screen, int functionKey, int column, std::string_view label) {
  writeAt(screen, kBottomRow, column,
          std::to_string(functionKey) + ")" + std::string(label) + "  ");
  return column + static_cast<int>(label.size()) + 4;
}

// The pop-up part of a menu: title, items, and the row-25 labels with the
// function keys that type the lettered items' hot keys.
void drawPopUp(Screen& screen, EventHub& events, const MenuDef& menu) {
  screen.window = kMenuWindow;
  clearWindowInterior(screen);
  const double titleLength = static_cast<double>(menu.title.size());
  writeAt(screen, kMenuTitleRow,
          roundColumn((kMenuTitleFieldWidth - titleLength) / 2 + kMenuTitleFieldColumn),
          menu.title);

  const int row = screen.cursor.row;
  const int column = screen.cursor.column;
  writeAt(screen, kBottomRow, kBottomLineColumn, kBlankLine);
  moveTo(screen, row, column);

  int functionKey = 1;
  int labelColumn = kBottomLineColumn;
  for (int i = 1; i <= menu.itemCount; ++i) {
    const MenuItem& item = menu.items[static_cast<std::size_t>(i - 1)];
    const std::string label(item.label);
    const std::string hotKey(item.hotKey);
    if (hotKey.find('#') == std::string::npos) {
      events.setSoftKeyText(functionKey, hotKey);
      labelColumn = writeSoftKeyLabel(screen, functionKey, labelColumn, label);
      ++functionKey;
    }
    // Dots from the column after the label up to the hot key.
    const int dots = std::max(kMenuItemEndColumn - kMenuItemColumn + 1 -
                                  static_cast<int>(label.size()) - static_cast<int>(hotKey.size()),
                              0);
    writeAt(screen, kMenuTitleRow + i, kMenuItemColumn,
            label + std::string(static_cast<std::size_t>(dots), '.') + hotKey);
  }
  screen.cursor.row = static_cast<std::int16_t>(kMenuTitleRow + 1 + menu.itemCount);
}

}  // namespace

void showPromptChoices(Screen& screen, EventHub& events, std::span<const MenuItem> choices) {
  const bool labels = normalDisplay(screen);
  const int row = screen.cursor.row;
  const int column = screen.cursor.column;
  if (labels) writeAt(screen, kBottomRow, kBottomLineColumn, kBlankLine);
  int labelColumn = kBottomLineColumn;
  for (int key = 1; key <= kFunctionKeys; ++key) {
    const std::size_t i = static_cast<std::size_t>(key - 1);
    if (i >= choices.size()) {
      events.setSoftKeyText(key, "");
      continue;
    }
    events.setSoftKeyText(key, std::string(choices[i].hotKey));
    if (labels) labelColumn = writeSoftKeyLabel(screen, key, labelColumn, choices[i].label);
  }
  moveTo(screen, row, column);
}

std::string promptText(const std::string& label, const std::string& hotKeys) {
  if (hotKeys.empty()) return label;
  if (hotKeys.starts_with("ABM")) return label + " (ABM##" + hotKeys.substr(3) + ")";
  return label + " (" + hotKeys + ")";
}

void drawMenu(Screen& screen, EventHub& events, MenuRequest& request) {
  beginOffscreenUpdate(screen);
  useAccentColours(screen);

  if (screen.displayMode == DisplayMode::fullList) {
    writeAt(screen, kBottomRow, kBottomLineColumn, kBlankLine);
    moveTo(screen, kBottomRow, kBottomLineColumn);
  } else if (request.menuStyle != MenuStyle::popUp) {
    // The rows below the screen do not exist: a long run of prompts stays on
    // the last row rather than writing past it.
    screen.cursor.row = static_cast<std::int16_t>(std::min(screen.cursor.row + 1, kScreenRows));
  } else {
    drawPopUp(screen, events, menuDef(request.selectedMenu));
  }
  if (request.menuStyle == MenuStyle::promptOnly) {
    showPromptChoices(screen, events, request.promptChoices);
  }

  request.promptLabel = promptText(request.promptLabel, request.menuHotKeys);
  // Centred, together with the answer's field.
  const int length = static_cast<int>(request.promptLabel.size());
  const int column = std::max(
      roundColumn((kPromptFieldWidth - static_cast<double>(length) - request.fieldWidth) / 2 +
                  kPromptFieldColumn),
      kPromptFieldColumn);
  writeAt(screen, screen.cursor.row, column, request.promptLabel + ":");
  endOffscreenUpdate(screen);
  screen.cursor.column = static_cast<std::int16_t>(column + length + 2);
  positionCursorShown(screen);
}

}  // namespace quindle
