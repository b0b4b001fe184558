// Mod groups and Altr ranges: the editor of one table of scan definitions.
#include <string>
#include <string_view>

#include "memfiles/memory_table.h"
#include "program/program.h"
#include "scan/scan_menu.h"
#include "views/scan_table.h"

namespace quindle {
namespace {

// A digit from these keys serves directly as an index into the six entries of either table, so no
// digit above 5 may be added while the tables have six.
constexpr const char* kEntryKeys = "012345Q";
// Both D and S name the fourth field, in either table.
constexpr const char* kFieldKeys = "LBEDSQ";

// The field a key names, with the label its value question shows.
ScanField fieldFor(char key, ScanTableKind kind, std::string& label) {
  switch (key) {
    case 'B':
      label = "Bgn ";
      return ScanField::begin;
    case 'E':
      label = "End ";
      return ScanField::end;
    default:
      label = kind == ScanTableKind::groups ? "Dly " : "Spd ";
      return ScanField::dwell;
  }
}

}  // namespace

void editScanTable(Program& program, ScanTableKind kind) {
  Screen& screen = program.screen;
  const std::string noun = kind == ScanTableKind::groups ? "Group" : "Range";
  bool modified = false;
  for (;;) {
    drawScanTable(screen, program.scanTable, kind, /*editing=*/true);
    const std::string which =
        readAnswerAt(program, askEditedEntry(screen, noun), EntryKind::hotKey, kEntryKeys);
    clearEditedEntryQuestion(screen);
    if (which.empty()) break;
    // The entry keys name the entries in order, then Q: a key's place is its
    // entry, and Q's is past the last.
    const std::size_t k = std::string_view(kEntryKeys).find(which[0]);
    if (k >= static_cast<std::size_t>(kScanEntries)) break;
    ScanEntry& entry = scanEntries(program.scanTable, kind)[k];
    const std::string command = readAnswerAt(program, askEditedField(screen, noun, which, kind),
                                             EntryKind::hotKey, kFieldKeys);
    if (!command.empty() && command != "Q") {
      clearEditedFieldQuestion(screen);
      modified = true;
      if (command == "L") {
        entry.toggleLock();
      } else {
        std::string label;
        const ScanField field = fieldFor(command[0], kind, label);
        const std::string value = readAnswerAt(program, askEditedValue(screen, label + which),
                                               EntryKind::channel, kFieldKeys);
        // Enter alone empties the field; Esc leaves it as it was.
        if (!program.menu.entryCancelled) entry.setField(field, value);
      }
    }
    clearEditedValueRow(screen);
  }
  positionCursorHidden(screen);
  if (!modified) return;
  std::string reason;
  if (!saveScanTable(program.scanTable, scanFilePath(program), reason)) {
    reportScanFileError(program, "not saved", shortReason(reason));
  }
}

}  // namespace quindle
