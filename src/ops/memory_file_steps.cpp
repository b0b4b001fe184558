/*
 * Gives the Memory Files items their common building blocks: screen messages that leave the normal
 * colours selected, and file writes that report their own failures. A caller of the two writing
 * functions therefore needs only the bool to decide whether to go on.
 */
#include "ops/memory_file_steps.h"

#include "config/config.h"
#include "memfiles/memory_table.h"
#include "ops/memory_writes.h"
#include "program/program.h"
#include "views/messages.h"

namespace quindle {

void writeItemMessage(Program& program, const std::string& text) {
  Screen& screen = program.screen;
  useAccentColours(screen);
  showItemMessage(screen, text);
  useNormalColours(screen);
}

void showTransferProgress(Program& program, int done) {
  Screen& screen = program.screen;
  std::string count = std::to_string(done);
  // Padding to three places keeps the figure from shifting as it grows: 7 becomes "  7/110", 37
  // becomes " 37/110".
  if (count.size() < 3) count.insert(0, 3 - count.size(), ' ');
  useAccentColours(screen);
  showTransferCount(screen, count + "/" + std::to_string(kMemoryEntries));
  useNormalColours(screen);
  // A transfer lasts seconds (a slow radio, nearly a minute) and its
  // exchanges leave the clock's timer stopped: the clock goes on with the
  // count.
  refreshClock(program);
  presentScreen(program);
}

void redrawMemoryListOffscreen(Program& program) {
  Screen& screen = program.screen;
  beginOffscreenUpdate(screen);
  useNormalColours(screen);
  redrawMemoryList(program);
  endOffscreenUpdate(screen);
}

bool writeTableAs(Program& program, const MemoryTable& table, const std::string& fileName) {
  std::string reason;
  switch (replaceMemoryFile(table, memoryFilePathOf(program, fileName), reason)) {
    case WriteOutcome::written:
      return true;
    case WriteOutcome::backupFailed:
      reportFileError(program, fileName, "not saved: no backup", shortReason(reason));
      return false;
    // Leaves the switch for the general report below, while a failed backup has its own wording
    // above.
    case WriteOutcome::failed:
      break;
  }
  reportFileError(program, fileName, "not saved", shortReason(reason));
  return false;
}

bool storeMemoryFileBase(Program& program, const std::string& baseName) {
  const std::string path = pathInWorkingDirectory(program, kConfigFileName);
  // The whole record is loaded first so that one field can be replaced and the others written
  // back. If it cannot be loaded, nothing is written.
  std::optional<ConfigRecord> config = loadConfigForEdit(path);
  if (!config) {
    reportFileError(program, kConfigFileName, "not saved", "not 21 bytes or unreadable");
    return false;
  }
  config->memoryFileBase = baseName;
  std::string error;
  if (!saveConfig(path, *config, error)) {
    reportFileError(program, kConfigFileName, "not saved", shortReason(error));
    return false;
  }
  // Reached only after a successful save. The settings in memory are parsed from the formatted
  // record, so they hold what that record says and not the edited copy.
  program.core.config = parseConfigRecord(formatConfigRecord(*config));
  return true;
}

bool sendCommand(Program& program, const std::string& command) {
  // A send that returns false still counts as success here as long as the link has not failed.
  return program.link.send(command) || !program.link.failed();
}

}  // namespace quindle
