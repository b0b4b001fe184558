// One table of the scan definitions, drawn in the menu window.
//
//   row 13  the title from column 8: "Scan Groups" or "Scan Ranges" while
//           scanning, "Edit Groups" or "Edit Ranges" in the editor
//   row 14  the column labels: "Grp" or "Rng" at 2, "Begin" at 7, "End" at
//           15, "Dly" or "Spd" at 22
//   15-20   entry k on row 15 + k: the digit k and the lock field from
//           column 3, begin at 8, end at 15, dwell or speed at 22
#pragma once

#include <string_view>

#include "scanfiles/scan_table.h"
#include "views/layout.h"

namespace quindle {

struct Screen;

// Blanks the interior of the current window and of the menu window, which it
// leaves current, and draws the table of `kind` there with the cursor hidden
// in the current colours. `editing` gives the editor's title.
void drawScanTable(Screen& screen, const ScanTable& table, ScanTableKind kind, bool editing);

// The editor's questions under the table, each returning where its answer
// is typed. Which entry: row 25 blanked, "Group #: " or "Range #: ".
layout::Place askEditedEntry(Screen& screen, std::string_view noun);
void clearEditedEntryQuestion(Screen& screen);
// Which field of the entry selected: "Group 3 selected" over the question
// "L)ck,B)gn,E)nd,D)ly: " ("S)pd" for a range).
layout::Place askEditedField(Screen& screen, std::string_view noun, std::string_view which,
                             ScanTableKind kind);
void clearEditedFieldQuestion(Screen& screen);
// The field's value: its label and the entry's digit, as "Bgn 3:".
layout::Place askEditedValue(Screen& screen, std::string_view labelAndWhich);
// The row of the field and value questions blanked.
void clearEditedValueRow(Screen& screen);
// Tog Lock's question: "Toggle ##:".
layout::Place askToggledChannel(Screen& screen);

}  // namespace quindle
