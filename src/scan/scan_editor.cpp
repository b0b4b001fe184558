// Mod groups and Altr ranges: the editor of one table of scan definitions.
#include "memfiles/memory_table.h"
#include "program/program.h"
#include "scan/scan_menu.h"
#include "views/scan_table.h"

namespace quindle {
namespace {

constexpr const char* kEntryKeys = "012345Q";
// Both D and S name the fourth field, in either table.
constexpr const char* kFieldKeys = "LBEDSQ";

// The field a key names, with the label its value question shows.
std::string* fieldFor(ScanEntry& entry, char key, ScanTableKind kind, std::string& label) {
  switch (key) {
    case 'B':
      label = "Bgn ";
      return &entry.begin;
    case 'E':
      label = "End ";
      return &entry.end;
    default:
      label = kind == ScanTableKind::groups ? "Dly " : "Spd ";
      return &entry.dwell;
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
    if (which.empty() || which == "Q") break;

    const int k = which[0] - '0';
    ScanEntry& entry = scanEntries(program.scanTable, kind)[static_cast<std::size_t>(k)];
    const std::string command = readAnswerAt(program, askEditedField(screen, noun, which, kind),
                                             EntryKind::hotKey, kFieldKeys);
    if (!command.empty() && command != "Q") {
      clearEditedFieldQuestion(screen);
      modified = true;
      if (command == "L") {
        entry.lock.assign(1, entry.lock == "L" ? 'U' : 'L');
      } else {
        std::string label;
        std::string* field = fieldFor(entry, command[0], kind, label);
        const std::string value = readAnswerAt(program, askEditedValue(screen, label + which),
                                               EntryKind::channel, kFieldKeys);
        // Enter alone empties the field; Esc leaves it as it was.
        if (!program.menu.entryCancelled) *field = value;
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
