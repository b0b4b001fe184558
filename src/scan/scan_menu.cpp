// F7, Scan: the SCAN menu loop.
#include "scan/scan_menu.h"

#include "memfiles/memory_table.h"
#include "menu/entry.h"
#include "ops/operation.h"
#include "platform/decimal_text.h"
#include "program/program.h"
#include "scan/run_scan.h"
#include "views/memory_file_error.h"

namespace quindle {

Next scanMenu(Program& program) {
  if (!beginMenuOperation(program)) return Next::restart;
  std::string reason;
  // The editors that write this file are reached through the menu below, so leaving here keeps the
  // table of a failed read from being saved over the file. The operation has already begun and is
  // still finished.
  if (!loadScanTable(program.scanTable, scanFilePath(program), reason)) {
    reportScanFileError(program, "not read", shortReason(reason));
    finishOperation(program);
    return stayUnlessLinkFailed(program);
  }
  for (;;) {
    useAccentColours(program.screen);
    const std::string choice = ask(program, Question{MenuStyle::popUp, MenuId::scan, "GRBMATQ",
                                                     "Choose", 1, EntryKind::hotKey});
    // An editor returns here even when its save failed, and the menu asks again. Q and an empty
    // answer match no branch and reach the break at the end of the loop.
    if (choice == "M") {
      editScanTable(program, ScanTableKind::groups);
    } else if (choice == "A") {
      editScanTable(program, ScanTableKind::ranges);
    } else if (choice == "T") {
      // A failed link returns past finishOperation, unlike Quit.
      if (!toggleChannelLock(program)) return Next::restart;
    } else if (choice == "G" || choice == "R" || choice == "B") {
      const ScanKind kind = choice == "G"   ? ScanKind::groups
                            : choice == "R" ? ScanKind::ranges
                                            : ScanKind::both;
      if (runScan(program, kind) == Next::restart) return Next::restart;
    }
    positionCursorHidden(program.screen);
    if (choice.empty() || choice == "Q") break;
  }
  finishOperation(program);
  return stayUnlessLinkFailed(program);
}

std::string readAnswerAt(Program& program, layout::Place at, EntryKind kind,
                         const std::string& hotKeys) {
  Screen& screen = program.screen;
  // The request belongs to the program and outlives this call: editScanTable reads its
  // entryCancelled afterwards to tell Esc from Enter alone, so that must happen before another
  // question is asked.
  MenuRequest& request = program.menu;
  request.menuHotKeys = hotKeys;
  request.entryKind = kind;
  request.trSuffixForbidden = false;
  moveTo(screen, at.row, at.column);
  showPromptChoices(screen, program.events, {});
  positionCursorShown(screen);
  return readEntry(screen, program.events, program.platform.console, request,
                   twoDigits(program.rig.memoryChannel));
}

void reportScanFileError(Program& program, const std::string& what, const std::string& reason) {
  // The message lives as long as this local: it stays up through the beeps and the wait, and its
  // destruction at the closing brace uncovers the window.
  MemoryFileMessage message(program.screen, kScanFileName, what, reason);
  beep(program, 3);
  program.events.waitForKey();
}

std::string scanFilePath(const Program& program) {
  return pathInWorkingDirectory(program, kScanFileName);
}

}  // namespace quindle
