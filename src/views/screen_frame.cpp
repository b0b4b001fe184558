/*
 * Draws the fixed parts of the main screen: the frame for each display mode, with the memory list
 * inside it, and the soft-key line. The normal frame comes from tables of lines, rules and pieces,
 * drawn in that order because later ones overwrite cells of earlier ones. Lines are in the accent
 * colours, and the normal colours are current again when a frame is done. The soft-key line is
 * drawn by a separate call.
 */
#include "views/screen_frame.h"

#include <string>

#include "screen/screen.h"
#include "views/layout.h"

namespace quindle {

// Entry n - 1 belongs to key n. The extern declaration in the header gives this const array
// external linkage, so other sources can use it.
const char* const kSoftKeyLabels[10] = {"Select", "Freq", "Mode",  "Incrmt",  "Copy",
                                        "Files",  "Scan", "Shell", "Display", "Quit"};

namespace {

using namespace layout;

// Both rows are included; a line stops short of a rule where the rule's own end piece or a
// junction takes the cell.
struct VerticalLine {
  int firstRow;
  int lastRow;
  int column;
  char glyph;
};

constexpr int kStatusBoxFirstInnerRow = kStatusBox.top + 1;
constexpr int kStatusBoxLeftColumn = static_cast<int>(kStatusBox.left);
constexpr int kStatusBoxRightColumn = static_cast<int>(kStatusBox.right);

constexpr VerticalLine kNormalVerticals[] = {
    {kStatusBoxFirstInnerRow, kClockRuleRow - 1, kPanelsEdgeColumn, '\xBA'},
    {kListFrameTopRow + 1, kListFrameBottomRow - 1, kListFrameRightColumn, '\xBA'},
    {kListFrameTopRow + 1, kListFrameLowerTopRow - 1, kListFrameUpperLeftColumn, '\xBA'},
    {kListFrameLowerTopRow + 1, kListFrameBottomRow, kListFrameLowerLeftColumn, '\xBA'},
    {kListFrameLowerTopRow + 1, kListFrameBottomRow - 1, kListLowerLineColumn, '\xB3'},
    {kListFrameTopRow + 1, kListFrameBottomRow - 1, kListRightLineColumn, '\xB3'},
};

// A rule along `row` from `left` to `right`: its end pieces and the line
// between them. `last` is none where a junction is written over the end.
struct Rule {
  int row;
  int left;
  int right;
  char first;
  char last;
};

constexpr Rule kNormalRules[] = {
    {kClockRuleRow, kStatusBoxLeftColumn, kStatusBoxRightColumn, '\xCC', '\xB9'},
    {kPanelsRuleRow, kStatusBoxLeftColumn, kPanelsEdgeColumn, '\xCC', '\xB9'},
    {kListFrameTopRow, kListFrameUpperLeftColumn, kListFrameRightColumn, '\xC9', '\xBB'},
    {kListFrameLowerTopRow, kListFrameLowerLeftColumn, kListFrameUpperLeftColumn, '\xC9', '\0'},
    {kListFrameBottomRow, kListFrameLowerLeftColumn, kListFrameRightColumn, '\xC8', '\xBC'},
};

struct Piece {
  int row;
  int column;
  const char* text;
};

// Junctions and labels, written over the lines.
constexpr Piece kNormalPieces[] = {
    {kTime.row, kFileNameCellLeftEdge, "\xBA"},
    {kTime.row, kFileNameCellRightEdge, "\xBA"},
    {kClockRuleRow, kFileNameCellLeftEdge, "\xCB"},
    {kClockRuleRow, kFileNameCellRightEdge, "\xCB"},
    {kStatusBox.bottom, kFileNameCellLeftEdge, "\xCA"},
    {kStatusBox.bottom, kFileNameCellRightEdge, "\xCA"},
    {kClockRuleRow, kPanelsEdgeColumn, "\xCA"},
    {kStatusBox.top, kPanelsEdgeColumn, "\xCB"},
    {kReceivePanel.label, kPanelLabelColumn, "RECEIVE"},
    {kTransmitPanel.label, kPanelLabelColumn, "TRANSMIT"},
    {kListFrameLowerTopRow, kListFrameUpperLeftColumn, "\xBC"},
};

// The text fills left to right inclusive: from 1 to 10 it is one end piece, eight line characters
// and the other end piece. Without a last piece it is one shorter and leaves the right-hand cell
// alone. right must be greater than left, since a negative count would turn into a huge length.
std::string ruleText(const Rule& rule) {
  std::string text(1, rule.first);
  text += std::string(static_cast<std::size_t>(rule.right - rule.left - 1), '\xCD');
  if (rule.last != '\0') text += rule.last;
  return text;
}

}  // namespace

void drawNormalFrame(Screen& screen) {
  useAccentColours(screen);
  // The status box stays the current window after the frame is drawn.
  screen.window = kStatusBox;
  drawWindowFrame(screen);
  for (const VerticalLine& v : kNormalVerticals) {
    for (int row = v.firstRow; row <= v.lastRow; ++row)
      writeAt(screen, row, v.column, std::string(1, v.glyph));
  }
  for (const Rule& rule : kNormalRules) writeAt(screen, rule.row, rule.left, ruleText(rule));
  // Has to come last: the junctions replace line characters already written in the same cells.
  for (const Piece& p : kNormalPieces) writeAt(screen, p.row, p.column, p.text);
  useNormalColours(screen);
  writeAt(screen, kTimeLabel.row, kTimeLabel.column, "Time");
  writeAt(screen, kDateLabel.row, kDateLabel.column, "Date");
}

void drawFullListFrame(MemoryListView list) {
  Screen& screen = list.screen;
  useAccentColours(screen);
  for (int column : kFullListLineColumns) {
    for (int row = kFullListLineFirstRow; row <= kFullListLineLastRow; ++row)
      writeAt(screen, row, column, "\xB3");
  }
  for (int row : kFullListRuleRows) {
    writeAt(screen, row, kFullListSourceColumn, std::string(kFullListRuleWidth, '\xCD') + "\xB5");
  }
  // drawFullMemoryList writes its first pass in the current colours, so the accent colours must be
  // gone by now.
  useNormalColours(screen);
  drawFullMemoryList(list);
  writeAt(screen, kFullListTimeLabel.row, kFullListTimeLabel.column, "Time:");
}

void drawScreenFrame(MemoryListView list) {
  // The normal frame does not include the list, so it is drawn here; drawFullListFrame draws its
  // own.
  if (normalDisplay(list.screen)) {
    drawNormalFrame(list.screen);
    drawMemoryList(list);
  } else {
    drawFullListFrame(list);
  }
}

void drawSoftKeyLine(Screen& screen) {
  bool full = screen.displayMode == DisplayMode::fullList;
  // The full-list line is three characters shorter than the normal one, so without this blanking
  // the end of an earlier line would stay.
  writeAt(screen, layout::kBottomRow, layout::kBottomLineColumn, std::string(kScreenColumns, ' '));
  int column = 1;
  for (int n = 1; n <= 10; ++n) {
    std::string label = (full && (n == 6 || n == 7)) ? "n/a" : kSoftKeyLabels[n - 1];
    useAccentColours(screen);
    writeAt(screen, layout::kBottomRow, column, std::to_string(n) + ")");
    // "10)" takes three columns, the other numbers two. In the normal mode key 1 has its label at
    // 3 to 8, key 2 starts at 10, and "Quit" ends at column 79.
    column += n == 10 ? 3 : 2;
    useNormalColours(screen);
    writeAt(screen, layout::kBottomRow, column, label);
    if (n < 10) column += static_cast<int>(label.size()) + 1;
  }
  // Only the row is set here, not the column.
  screen.cursor.row = static_cast<std::int16_t>(layout::kRest.row);
}

}  // namespace quindle
