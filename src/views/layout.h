// Where everything stands on the screen: every row and column the program
// draws at, by what stands there. Rows 1-25 and columns 1-80, counted from 1.
//
// The windows themselves (the menu window, the status box, the error box)
// are screen records (screen/screen.h). All else is placed from here:
// operations, the scan engine and start-up call the views and the menus,
// which take their places from this header.
#pragma once

#include "screen/screen.h"

namespace quindle::layout {

// A cell: its row and its column.
struct Place {
  int row;
  int column;
};

// Where the ScreenCursor rests between drawings.
constexpr Place kRest{1, 1};
inline void moveToRest(Screen& screen) {
  moveTo(screen, kRest.row, kRest.column);
}

// ---- The status panels, normal display mode -------------------------------

// The source list: entry i (1-5), its label and then its source line.
constexpr int kSourceListColumn = 23;
constexpr int kFirstSourceRow = 2;
constexpr int kLabelWidth = 3;  // "TR ", "RX ", "TX " or a rule piece
constexpr int kSourceLineColumn = kSourceListColumn + kLabelWidth;
// The closing rule stands on the row after the sources listed (3 or 4) and
// the rule entries among them, the increment line on the row after that.
constexpr int kClosingRuleBelowList = 3;
constexpr int kIncrementBelowList = 4;
constexpr int kIncrementWidth = 19;
// The offset's figure inside the increment line: after "No Increment ".
constexpr int kIncrementFigureColumn = 36;

// The RECEIVE and TRANSMIT panels: a label, the frequency with its mode
// (13 characters), and the source's mark with "+ RIT" or "+ XIT".
struct PanelRows {
  int label;
  int frequency;
  int mark;
};
constexpr PanelRows kReceivePanel{2, 3, 4};
constexpr PanelRows kTransmitPanel{6, 7, 8};
constexpr int kPanelLabelColumn = 8;
constexpr int kPanelFrequencyColumn = 5;
constexpr int kPanelFrequencyWidth = 13;  // frequency, blank, mode
constexpr int kPanelMarkColumn = 8;

// What a keyboard sweep adds: its direction arrow between the label and the
// line it tunes, and a marker left of each panel frequency that moves.
constexpr int kTuningArrowColumn = kSourceLineColumn - 1;
constexpr int kTuningMarkerColumn = 21;

// ---- The status panels, full-list display mode ----------------------------

// The sources one a row from row 1, then the increment line; the RECEIVE
// and TRANSMIT lines under them.
constexpr int kFullListSourceColumn = 1;
constexpr int kFullListFirstSourceRow = 1;
// Within a listed source: its two-letter name, a blank, the frequency.
constexpr int kFullListFrequencyColumn = 4;
constexpr int kFullListIncrementWidth = 15;
// The offset's figure inside the increment line: after "No INCR  ".
constexpr int kFullListIncrementFigureColumn = 10;
constexpr int kFullListReceiveRow = 7;
constexpr int kFullListTransmitRow = 8;
constexpr int kFullListPanelColumn = 1;
// After "RX " or "TX ".
constexpr int kFullListPanelFrequencyColumn = 4;
constexpr int kFullListPanelFrequencyWidth = 12;
// The keyboard sweep's arrow: after the listed source's name.
constexpr int kFullListTuningArrowColumn = 3;

// ---- The clock line -------------------------------------------------------

// The labels, and the time and date after them.
constexpr Place kTimeLabel{10, 2};
constexpr Place kTime{10, 7};
constexpr Place kDateLabel{10, 29};
constexpr Place kDate{10, 34};
// The memory file's name, centred in its cell.
constexpr Place kFileNameCell{10, 16};
constexpr int kFileNameWidth = 12;
constexpr Place kFullListTimeLabel{9, 1};
constexpr Place kFullListTime{9, 8};

// ---- The main screen's frame, normal display mode -------------------------

// The status box (kStatusBox) is parted by a line between the panels and the
// source list, a rule between RECEIVE and TRANSMIT and a rule above the
// clock line, whose file-name cell has a line either side.
constexpr int kPanelsEdgeColumn = 22;
constexpr int kPanelsRuleRow = 5;
constexpr int kClockRuleRow = kTime.row - 1;
constexpr int kFileNameCellLeftEdge = kFileNameCell.column - 1;
constexpr int kFileNameCellRightEdge = kFileNameCell.column + kFileNameWidth;
// The memory list's frame: beside the status box from its top row, under it
// from its own top row, to the right column and the bottom row; a line
// between the right two columns of entries and one between the lower two.
constexpr int kListFrameTopRow = 1;
constexpr int kListFrameUpperLeftColumn = 44;
constexpr int kListFrameLowerTopRow = 12;
constexpr int kListFrameLowerLeftColumn = 26;
constexpr int kListFrameRightColumn = kScreenColumns;
constexpr int kListFrameBottomRow = kScreenRows - 1;
constexpr int kListRightLineColumn = 62;
constexpr int kListLowerLineColumn = kListFrameUpperLeftColumn;

// ---- The main screen's frame, full-list display mode ----------------------

// A line before each column of entries but the first, from the top row to
// the bottom row; rules under the sources and under the clock, as wide as
// the space before the first line.
constexpr int kFullListLineColumns[] = {16, 32, 48, 64};
constexpr int kFullListLineFirstRow = 1;
constexpr int kFullListLineLastRow = kScreenRows - 1;
constexpr int kFullListRuleRows[] = {6, 10};
constexpr int kFullListRuleWidth = kFullListLineColumns[0] - 1;

// ---- Row 25 ---------------------------------------------------------------

// The soft-key line, the menus' labels, the prompts of the full-list display
// mode and the scan's hints.
constexpr int kBottomRow = kScreenRows;
// Where the line starts: blanked from here, the first label here.
constexpr int kBottomLineColumn = 1;

// ---- Inside the menu window -----------------------------------------------

// The window's inside, within its frame: from the row under the top edge,
// columns 2-24.
constexpr int kMenuFirstInnerRow = kMenuWindow.top + 1;
constexpr int kMenuLastInnerRow = kMenuWindow.bottom - 1;
constexpr int kMenuInnerColumn = 2;
constexpr int kMenuInnerWidth = 23;
// The column just past the menu window's inside: its right edge.
constexpr int kMenuInnerEnd = kMenuInnerColumn + kMenuInnerWidth;

// A pop-up menu: its title on the first inner row, centred in a field of
// columns 1-24; its items on the rows under it, each from column 3 with its
// hot key ending in column 23 (column 24 stays blank).
constexpr int kMenuTitleRow = kMenuFirstInnerRow;
constexpr int kMenuTitleFieldColumn = 1;
constexpr int kMenuTitleFieldWidth = 24;
constexpr int kMenuItemColumn = 3;
constexpr int kMenuItemEndColumn = 23;

// A prompt and the answer's field after it, centred together in columns
// 1-22 of their row, inside the window or on row 25.
constexpr int kPromptFieldColumn = 1;
constexpr int kPromptFieldWidth = 22;

// A message and "Press any key" under it, on the rows under the prompts;
// blanked across the window's inside. A refused answer's message stands at
// the same columns on the two rows under the answer.
constexpr Place kMessage{22, 5};
constexpr Place kMessageKeyPrompt{23, 5};

// The scan's channel lines under its table: a rule, what is scanned, the
// frequency reached.
constexpr Place kScanRule{21, 2};
constexpr Place kScanPaused{21, 5};
constexpr Place kScanChannel{22, 8};
constexpr Place kScanRange{22, 2};
constexpr Place kScanFrequency{23, 8};

// The scan editor's questions.
constexpr Place kEditEntryPrompt{22, 9};
constexpr Place kEditEntryAnswer{22, 18};
constexpr Place kEditSelected{22, 5};
// What of the entry question stays after the answer, blanked first.
constexpr Place kEditEntryLeftOver{22, 7};
constexpr Place kEditFieldPrompt{23, 3};
constexpr Place kEditFieldAnswer{23, 23};
constexpr Place kEditValuePrompt{23, 10};
constexpr Place kEditValueAnswer{23, 17};
// Tog Lock's question.
constexpr Place kToggleLockPrompt{22, 8};
constexpr Place kToggleLockAnswer{22, 19};

// The Memory Files items: what they do under the Name prompt, the
// transfer's count under it.
constexpr Place kItemMessage{22, 6};
constexpr Place kTransferCount{23, 6};

// The List of Files pages: the title, names from row 14, the end line and
// "Press any key" after the last name, row 23 at most.
constexpr Place kFileListTitle{13, 7};
constexpr int kFileListFirstRow = 14;
constexpr int kFileListLastRow = 22;
constexpr int kFileListNameColumn = 10;
constexpr int kFileListEndColumn = 3;
constexpr int kFileListPromptColumn = 7;

// The idle menu window's emblem, from its first inner row.
constexpr Place kTitleEmblem{kMenuFirstInnerRow, 7};

// A memory file that cannot be used: its name, what was done with it and
// why it failed, then "Press any key", inside the menu window.
constexpr Place kFileErrorName{15, 3};
constexpr Place kFileErrorWhat{16, 3};
constexpr Place kFileErrorReason{18, 3};
constexpr Place kFileErrorKeyPrompt{21, 3};

// ---- The I/O error box (kCommunicationErrorWindow) ------------------------

constexpr Place kErrorBoxTitle{4, 33};
// The device tried and, at the bottom, what went wrong: from the first
// column inside the box, at most its inner width.
constexpr Place kErrorBoxDevice{5, 30};
constexpr Place kErrorBoxDetail{14, 30};
constexpr int kErrorBoxInnerWidth = 23;
// The box's own lines from this row, one column in; the retry line among them.
constexpr int kErrorBoxFirstTextRow = 6;
constexpr int kErrorBoxTextColumn = 31;
constexpr Place kErrorBoxRetry{9, kErrorBoxTextColumn};

// ---- Start-up -------------------------------------------------------------

// The title screen: everything above its window blanked, the block-letter
// banner with a shadow line above it and a rule under it, and four lines
// centred across the rows under that.
constexpr int kTitleLastBlankRow = kTitleScreenWindow.top - 1;
constexpr Place kTitleBanner{4, 3};
constexpr int kTitleShadowRow = kTitleBanner.row - 2;
constexpr int kTitleBannerRuleRow = kTitleBanner.row + 5;
constexpr int kTitleTextColumn = 1;
constexpr int kTitleTextRows[] = {13, 15, 17, 19};

// The title screen's prompt, inside its window.
constexpr Place kStartupPrompt{23, 2};
// The set-up message of a program that cannot start, from the top left.
constexpr Place kSetupMessageStart{1, 1};
// Under it, after a blank row: the file and what is wrong with it.
constexpr Place kSetupProblem{6, 1};

}  // namespace quindle::layout
