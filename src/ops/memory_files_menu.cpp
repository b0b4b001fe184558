// F6, Files: the menu loop, Save As and the file name field.
#include "memfiles/memory_table.h"
#include "menu/entry_checks.h"
#include "ops/memory_file_steps.h"
#include "ops/memory_files.h"
#include "ops/operation.h"
#include "program/program.h"
#include "views/clock_refresh.h"

namespace quindle {
namespace {

constexpr const char* kExtension = ".MRY";

// The entry refuses every character that could make a name a path ("/",
// "\", ".") or anything but a plain name; a name that got here otherwise
// is taken as no name.
bool plainBaseName(const std::string& name) {
  if (name.empty() || name.size() > static_cast<std::size_t>(entryMaxLength(EntryKind::fileName))) {
    return false;
  }
  for (char c : name) {
    if (!entryAccepts(EntryKind::fileName, c, "")) return false;
  }
  return true;
}

FileItemOutcome runItem(Program& program, const std::string& choice, const std::string& name) {
  if (choice == "O") return openMemoryFileIntoTransceiver(program, name);
  if (choice == "S") return saveMemoryFileAs(program, name);
  if (choice == "N") return newMemoryFileFromTransceiver(program, name);
  return clearTransceiverMemories(program, name);
}

}  // namespace

Next memoryFilesMenu(Program& program) {
  if (!beginMenuOperation(program)) return Next::restart;
  for (;;) {
    const std::string choice = ask(program, Question{MenuStyle::popUp, MenuId::memoryFiles,
                                                     "LOSNCQ", "Choose", 1, EntryKind::hotKey});
    if (choice.empty() || choice == "Q") break;
    if (choice == "L") {
      listMemoryFiles(program);
    } else {
      const std::string name = ask(program, Question{MenuStyle::promptOnly, MenuId::memoryFiles, "",
                                                     "Name", 8, EntryKind::fileName});
      if (!plainBaseName(name)) break;  // an empty name ends the menu
      const FileItemOutcome outcome = runItem(program, choice, name);
      if (outcome == FileItemOutcome::linkFailed) return Next::restart;
      if (outcome == FileItemOutcome::done) showCurrentFileName(program);
    }
    useAccentColours(program.screen);
  }
  finishOperation(program);
  return stayUnlessLinkFailed(program);
}

FileItemOutcome saveMemoryFileAs(Program& program, const std::string& baseName) {
  const std::string fileName = baseName + kExtension;
  // The file first: quindle.def names only a file that is there.
  if (!writeTableAs(program, program.memory, fileName)) return FileItemOutcome::refused;
  if (!storeMemoryFileBase(program, baseName)) return FileItemOutcome::refused;
  program.core.memoryFileName = fileName;
  return FileItemOutcome::done;
}

void showCurrentFileName(Program& program) {
  drawChosenMemoryFileName(program.screen, program.core.memoryFileName);
}

}  // namespace quindle
