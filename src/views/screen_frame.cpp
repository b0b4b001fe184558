/*
 * Draws the fixed parts of the screen for either display mode, and the key line at the bottom.
 * drawScreenFrame picks the mode and has the memory list drawn along with the frame. Lines are
 * laid down first and the glyphs for their crossings written over them, so the order of the writes
 * matters. Frames use the accent colours and leave the normal ones current for the text that
 * follows.
 */
#include "views/screen_frame.h"

#include <string>

#include "screen/screen.h"
#include "views/layout.h"

namespace quindle {

const char* const kSoftKeyLabels[10] = {"Select", "Freq", "Mode",  "Incrmt",  "Copy",
                                        "Files",  "Scan", "Shell", "Display", "Quit"};

namespace {

struct VerticalLine {
  int firstRow;
  int lastRow;
  int column;
  char glyph;
};

constexpr VerticalLine kNormalVerticals[] = {
    {2, 8, 22, '\xBA'},   {2, 23, 80, '\xBA'},  {2, 11, 44, '\xBA'},
    {13, 24, 26, '\xBA'}, {13, 23, 44, '\xB3'}, {2, 23, 62, '\xB3'},
};

struct Piece {
  int row;
  int column;
  const char* text;
};

// Junctions and labels, written over the lines.
constexpr Piece kNormalPieces[] = {
    {10, 15, "\xBA"},  {10, 28, "\xBA"},   {9, 15, "\xCB"},  {9, 28, "\xCB"},
    {11, 15, "\xCA"},  {11, 28, "\xCA"},   {9, 22, "\xCA"},  {1, 22, "\xCB"},
    {2, 8, "RECEIVE"}, {6, 8, "TRANSMIT"}, {12, 44, "\xBC"},
};

// The lines stand between list columns of 15 characters that start at 1, 17, 33, 49 and 65.
constexpr int kFullListColumns[] = {16, 32, 48, 64};

// Gives count + 2 characters, or count + 1 when no last one is passed: the line on row 9 is 1 + 40
// + 1 = 42 cells wide.
std::string run(char first, int count, char middle, char last = '\0') {
  std::string text(1, first);
  text += std::string(static_cast<std::size_t>(count), middle);
  if (last != '\0') text += last;
  return text;
}

}  // namespace

void drawNormalFrame(Screen& screen) {
  useAccentColours(screen);
  // The status box is still the current window when this returns.
  screen.window = kStatusBox;
  drawWindowFrame(screen);
  for (const VerticalLine& v : kNormalVerticals) {
    for (int row = v.firstRow; row <= v.lastRow; ++row)
      writeAt(screen, row, v.column, std::string(1, v.glyph));
  }
  writeAt(screen, 9, 1, run('\xCC', 40, '\xCD', '\xB9'));
  writeAt(screen, 5, 1, run('\xCC', 20, '\xCD', '\xB9'));
  writeAt(screen, 1, 44, run('\xC9', 35, '\xCD', '\xBB'));
  writeAt(screen, 12, 26, run('\xC9', 17, '\xCD'));
  // The vertical in column 26 also reaches row 24, so this line has to come later for its first
  // glyph to stay in that cell.
  writeAt(screen, 24, 26, run('\xC8', 53, '\xCD', '\xBC'));
  for (const Piece& p : kNormalPieces) writeAt(screen, p.row, p.column, p.text);
  useNormalColours(screen);
  writeAt(screen, 10, 2, "Time");
  writeAt(screen, 10, 29, "Date");
}

void drawFullListFrame(MemoryListView list) {
  Screen& screen = list.screen;
  useAccentColours(screen);
  for (int column : kFullListColumns) {
    for (int row = 1; row <= 24; ++row) writeAt(screen, row, column, "\xB3");
  }
  // Fifteen cells and an end glyph reach column 16, where the end glyph replaces a cell of the
  // vertical drawn before.
  for (int row : {6, 10}) writeAt(screen, row, 1, std::string(15, '\xCD') + "\xB5");
  useNormalColours(screen);
  drawFullMemoryList(list);
  writeAt(screen, 9, 1, "Time:");
}

void drawScreenFrame(MemoryListView list) {
  if (normalDisplay(list.screen)) {
    drawNormalFrame(list.screen);
    drawMemoryList(list);
  } else {
    drawFullListFrame(list);
  }
}

void drawSoftKeyLine(Screen& screen) {
  bool full = screen.displayMode == DisplayMode::fullList;
  writeAt(screen, layout::kBottomRow, layout::kBottomLineColumn, std::string(kScreenColumns, ' '));
  int column = 1;
  for (int n = 1; n <= 10; ++n) {
    // Keys 6 and 7, "Files" and "Scan", are marked as not available in the full list.
    std::string label = (full && (n == 6 || n == 7)) ? "n/a" : kSoftKeyLabels[n - 1];
    useAccentColours(screen);
    writeAt(screen, layout::kBottomRow, column, std::to_string(n) + ")");
    // The number with its bracket takes two cells, or three for 10. After "1)" the label "Select"
    // starts at 3, and the next number at 3 + 6 + 1 = 10. With the normal labels the line fills 79
    // of 80 columns, so they can grow by one character in total.
    column += n == 10 ? 3 : 2;
    useNormalColours(screen);
    writeAt(screen, layout::kBottomRow, column, label);
    if (n < 10) column += static_cast<int>(label.size()) + 1;
  }
  // Only the cursor's row is set here.
  screen.cursor.row = static_cast<std::int16_t>(layout::kRest.row);
}

}  // namespace quindle
