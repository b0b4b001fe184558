/*
 * Shows why a memory file could not be used and takes the message away again when the object is
 * destroyed. The constructor copies the cells it will cover, then blanks and writes over them; the
 * destructor puts the copies back. Both walk the same area in the same order, which is what
 * matches each saved cell to its place.
 */
#include "views/memory_file_error.h"

#include "platform/ascii_text.h"
#include "views/layout.h"

namespace quindle {
namespace {

using namespace layout;

// The menu window interior, or row 25.
struct Area {
  // Both ends are inclusive, so a width is last minus first plus one.
  int firstRow;
  int lastRow;
  int firstColumn;
  int lastColumn;
};

constexpr Area kMenuInterior{kMenuFirstInnerRow, kMenuLastInnerRow, kMenuInnerColumn,
                             kMenuInnerEnd - 1};
constexpr Area kPromptRow{kBottomRow, kBottomRow, kBottomLineColumn, kScreenColumns};

std::string cut(const std::string& text, int width) {
  return text.substr(0, static_cast<std::size_t>(width));
}

template <typename Visit>
void forEachCell(const Area& area, Visit visit) {
  for (int row = area.firstRow; row <= area.lastRow; ++row) {
    for (int column = area.firstColumn; column <= area.lastColumn; ++column) {
      visit(cellIndex(row, column));
    }
  }
}

}  // namespace

// The guard member captures the drawing state before the body changes page, colours or cursor. The
// display mode is remembered too, so the destructor restores the area that was saved even if the
// mode has changed since.
MemoryFileMessage::MemoryFileMessage(Screen& screen, const std::string& fileName,
                                     const std::string& what, const std::string& reason)
    : screen_(screen), keep_(screen), fullList_(screen.displayMode == DisplayMode::fullList) {
  const Area area = fullList_ ? kPromptRow : kMenuInterior;
  // Writing straight to the page on view shows the message without a page switch.
  screen.activePage = screen.visiblePage;
  const Page& page = activePage(screen);
  // Must come before the blanking below, or blanks would be saved.
  forEachCell(area, [&](int cell) { covered_.push_back(page[static_cast<std::size_t>(cell)]); });

  const int width = area.lastColumn - area.firstColumn + 1;
  useNormalColours(screen);
  for (int row = area.firstRow; row <= area.lastRow; ++row) {
    writeAt(screen, row, area.firstColumn, blanks(width));
  }
  screen.reverseHighlight = false;
  useAccentColours(screen);
  if (fullList_) {
    // Cut to the 80 columns of row 25, as longer text would run on past the row.
    writeAt(screen, kBottomRow, kBottomLineColumn,
            cut(fileName + " " + what + ": " + reason + "  Press any key", width));
  } else {
    // One column in from the window's inside, as wide as fits before its edge.
    const int fits = width - 2;
    // The menu interior is 23 wide, so 21 characters fit from column 3 to 23 and column 24 stays
    // blank.
    writeAt(screen, kFileErrorName.row, kFileErrorName.column, cut(fileName, fits));
    writeAt(screen, kFileErrorWhat.row, kFileErrorWhat.column, cut(what, fits));
    writeAt(screen, kFileErrorReason.row, kFileErrorReason.column, cut(reason, fits));
    writeAt(screen, kFileErrorKeyPrompt.row, kFileErrorKeyPrompt.column, "Press any key");
  }
}

MemoryFileMessage::~MemoryFileMessage() {
  // Still on the visible page: the guard puts the page written to back after.
  Page& page = activePage(screen_);
  std::size_t next = 0;
  forEachCell(fullList_ ? kPromptRow : kMenuInterior,
              [&](int cell) { page[static_cast<std::size_t>(cell)] = covered_[next++]; });
}

}  // namespace quindle
