/*
 * Draws the table of scan groups or ranges in the menu window and writes the questions the editor
 * asks under it. The ask functions read no keys: each writes its prompt and returns the place
 * where the answer is to be typed. The matching clear functions blank those rows again, and it is
 * up to the caller to use them between questions.
 */
#include "views/scan_table.h"

#include <string>
#include <string_view>

#include "platform/ascii_text.h"
#include "screen/screen.h"
#include "views/messages.h"

namespace quindle {
namespace {

struct ColumnLabel {
  std::string_view label;
  int column;  // the label stands one column further right
};

// The heading of a table: its title and its four column labels.
struct ScanHeading {
  std::string_view title;
  ColumnLabel columns[4];
};

// Both headings share their columns and differ in the title and in the first and last labels.
constexpr ScanHeading kGroupHeading{"Scan Groups",
                                    {{"Grp", 1}, {"Begin", 6}, {"End", 14}, {"Dly", 21}}};
constexpr ScanHeading kRangeHeading{"Scan Ranges",
                                    {{"Rng", 1}, {"Begin", 6}, {"End", 14}, {"Spd", 21}}};

constexpr int kTitleRow = 13;
constexpr int kTitleColumn = 8;
constexpr int kLabelRow = 14;
constexpr int kFirstEntryRow = 15;

}  // namespace

void drawScanTable(Screen& screen, const ScanTable& table, ScanTableKind kind, bool editing) {
  // The window that was current may be another one, such as the status box, so its inside is
  // blanked before the menu window replaces it.
  clearWindowInterior(screen);
  screen.window = kMenuWindow;
  clearWindowInterior(screen);

  const ScanHeading& heading = kind == ScanTableKind::groups ? kGroupHeading : kRangeHeading;
  std::string title(heading.title);
  // The editor's title: the first word "Scan" becomes "Edit".
  if (editing) title.replace(0, 4, "Edit");
  writeAt(screen, kTitleRow, kTitleColumn, title);
  for (const ColumnLabel& column : heading.columns) {
    writeAt(screen, kLabelRow, column.column + 1, column.label);
  }

  const auto& entries = scanEntries(table, kind);
  for (int k = 0; k < kScanEntries; ++k) {
    const ScanEntry& entry = entries[static_cast<std::size_t>(k)];
    const int row = kFirstEntryRow + k;
    // The digit lands in column 3 and the lock text in column 4. An empty lock text leaves the
    // digit alone.
    std::string numberAndLock = std::to_string(k);
    numberAndLock += entry.lockText();
    writeAt(screen, row, 3, numberAndLock);
    writeAt(screen, row, 8, entry.text(ScanField::begin));
    writeAt(screen, row, 15, entry.text(ScanField::end));
    writeAt(screen, row, 22, entry.text(ScanField::dwell));
  }
}

namespace {}  // namespace

layout::Place askEditedEntry(Screen& screen, std::string_view noun) {
  clearBottomLine(screen);
  writeAt(screen, layout::kEditEntryPrompt.row, layout::kEditEntryPrompt.column,
          std::string(noun) + " #: ");
  return layout::kEditEntryAnswer;
}

void clearEditedEntryQuestion(Screen& screen) {
  writeAt(screen, layout::kEditEntryPrompt.row, layout::kMenuInnerColumn, blanks(20));
}

layout::Place askEditedField(Screen& screen, std::string_view noun, std::string_view which,
                             ScanTableKind kind) {
  const bool groups = kind == ScanTableKind::groups;
  // Blanks what the entry question left on this row before the new lines are written.
  writeAt(screen, layout::kEditEntryLeftOver.row, layout::kEditEntryLeftOver.column, blanks(13));
  writeAt(screen, layout::kEditSelected.row, layout::kEditSelected.column,
          std::string(noun) + " " + std::string(which) + " selected");
  // Both endings have four characters, so the question is 15 + 4 + 2 = 21 characters long for
  // either kind, the width that clearEditedFieldQuestion blanks.
  writeAt(screen, layout::kEditFieldPrompt.row, layout::kEditFieldPrompt.column,
          std::string("L)ck,B)gn,E)nd,") + (groups ? "D)ly" : "S)pd") + ": ");
  return layout::kEditFieldAnswer;
}

void clearEditedFieldQuestion(Screen& screen) {
  writeAt(screen, layout::kEditFieldPrompt.row, layout::kEditFieldPrompt.column, blanks(21));
}

// A text such as "Bgn 3:" is much shorter than the field question and does not cover it, so that
// question has to be cleared separately.
layout::Place askEditedValue(Screen& screen, std::string_view labelAndWhich) {
  writeAt(screen, layout::kEditValuePrompt.row, layout::kEditValuePrompt.column,
          std::string(labelAndWhich) + ":");
  return layout::kEditValueAnswer;
}

void clearEditedValueRow(Screen& screen) {
  writeAt(screen, layout::kEditFieldPrompt.row, layout::kMenuInnerColumn, blanks(21));
}

// The two # signs are written as they stand; nothing is blanked first.
layout::Place askToggledChannel(Screen& screen) {
  writeAt(screen, layout::kToggleLockPrompt.row, layout::kToggleLockPrompt.column, "Toggle ##:");
  return layout::kToggleLockAnswer;
}

}  // namespace quindle
