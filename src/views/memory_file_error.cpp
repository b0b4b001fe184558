/*
 * Shows a file error over part of the visible page for as long as the object lives. The
 * constructor saves the cells it is about to cover, blanks them and writes the message; the
 * destructor puts them back. Both walk the same area in the same order, so a plain list of cells
 * is enough to restore the picture.
 */
#include "views/memory_file_error.h"

#include "views/layout.h"

namespace quindle {
namespace {

// The menu window interior, or row 25.
struct Area {
  // All four bounds are inclusive.
  int firstRow;
  int lastRow;
  int firstColumn;
  int lastColumn;
};

constexpr Area kMenuInterior{13, 23, 2, 24};
constexpr Area kPromptRow{25, 25, 1, 80};

std::string cut(const std::string& text, int width) {
  return text.substr(0, static_cast<std::size_t>(width));
}

// Goes row by row, left to right. The saved cells carry no positions, so saving and restoring both
// depend on this order.
template <typename Visit>
void forEachCell(const Area& area, Visit visit) {
  for (int row = area.firstRow; row <= area.lastRow; ++row) {
    for (int column = area.firstColumn; column <= area.lastColumn; ++column) {
      visit(cellIndex(row, column));
    }
  }
}

}  // namespace

MemoryFileMessage::MemoryFileMessage(Screen& screen, const std::string& fileName,
                                     const std::string& what, const std::string& reason)
    : screen_(screen), keep_(screen), fullList_(screen.displayMode == DisplayMode::fullList) {
  const Area area = fullList_ ? kPromptRow : kMenuInterior;
  // Writes go to the active page, so it is pointed at the one shown. keep_ was constructed before
  // this and holds the earlier setting.
  screen.activePage = screen.visiblePage;
  const Page& page = activePage(screen);
  // Has to come before the blanking below, or blanks would be saved.
  forEachCell(area, [&](int cell) { covered_.push_back(page[static_cast<std::size_t>(cell)]); });

  const int width = area.lastColumn - area.firstColumn + 1;
  useNormalColours(screen);
  for (int row = area.firstRow; row <= area.lastRow; ++row) {
    writeAt(screen, row, area.firstColumn, std::string(static_cast<std::size_t>(width), ' '));
  }
  // On display type 1 this flag swaps the accent colours, so it is cleared before they are
  // selected.
  screen.reverseHighlight = false;
  useAccentColours(screen);
  if (fullList_) {
    writeAt(screen, layout::kBottomRow, layout::kBottomLineColumn,
            cut(fileName + " " + what + ": " + reason + "  Press any key", width));
  } else {
    // Text starts at column 3, one in from the area's first column; cutting to 21 of the 23
    // columns ends it at column 23 at the latest.
    writeAt(screen, 15, 3, cut(fileName, width - 2));
    writeAt(screen, 16, 3, cut(what, width - 2));
    writeAt(screen, 18, 3, cut(reason, width - 2));
    writeAt(screen, 21, 3, "Press any key");
  }
}

MemoryFileMessage::~MemoryFileMessage() {
  // Still on the visible page: the guard puts the page written to back after.
  Page& page = activePage(screen_);
  std::size_t next = 0;
  // fullList_ was fixed at construction, so the area restored is the one saved even if the display
  // mode has changed since.
  forEachCell(fullList_ ? kPromptRow : kMenuInterior,
              [&](int cell) { page[static_cast<std::size_t>(cell)] = covered_[next++]; });
}

}  // namespace quindle
