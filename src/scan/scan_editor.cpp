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

std::string blanks(int count) {
  return std::string(static_cast<std::size_t>(count), ' ');
}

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
  const bool groups = kind == ScanTableKind::groups;
  const std::string noun = groups ? "Group" : "Range";
  bool modified = false;
  for (;;) {
    drawScanTable(screen, program.scanTable, kind, /*editing=*/true);
    writeAt(screen, kScreenRows, 1, blanks(kScreenColumns));
    writeAt(screen, 22, 9, noun + " #: ");
    const std::string which = readAnswerAt(program, 22, 18, EntryKind::hotKey, kEntryKeys);
    writeAt(screen, 22, 2, blanks(20));
    if (which.empty() || which == "Q") break;

    const int k = which[0] - '0';
    ScanEntry& entry = scanEntries(program.scanTable, kind)[static_cast<std::size_t>(k)];
    writeAt(screen, 22, 7, blanks(13));
    writeAt(screen, 22, 5, noun + " " + which + " selected");
    writeAt(screen, 23, 3, std::string("L)ck,B)gn,E)nd,") + (groups ? "D)ly" : "S)pd") + ": ");
    const std::string command = readAnswerAt(program, 23, 23, EntryKind::hotKey, kFieldKeys);
    if (!command.empty() && command != "Q") {
      writeAt(screen, 23, 3, blanks(21));
      modified = true;
      if (command == "L") {
        entry.lock.assign(1, entry.lock == "L" ? 'U' : 'L');
      } else {
        std::string label;
        std::string* field = fieldFor(entry, command[0], kind, label);
        writeAt(screen, 23, 10, label + which + ":");
        *field = readAnswerAt(program, 23, 17, EntryKind::channel, kFieldKeys);
      }
    }
    writeAt(screen, 23, 2, blanks(21));
  }
  positionCursorHidden(screen);
  if (!modified) return;
  std::string reason;
  if (!saveScanTable(program.scanTable, scanFilePath(program), reason)) {
    reportScanFileError(program, "not saved", shortReason(reason));
  }
}

}  // namespace quindle
