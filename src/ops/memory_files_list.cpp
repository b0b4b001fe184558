// List: the memory files of the working directory, read from the directory
// itself, nine names a page.
#include <cctype>

#include "menu/entry_checks.h"
#include "ops/memory_files.h"
#include "platform/files.h"
#include "program/program.h"

namespace quindle {
namespace {

constexpr std::string_view kExtension = ".MRY";
constexpr int kTitleRow = 13;
constexpr int kTitleColumn = 7;
constexpr int kFirstNameRow = 14;
constexpr int kNameColumn = 10;
constexpr int kEndColumn = 3;
constexpr int kPromptColumn = 7;
// A page holds names on rows 14-22; "Press any key" stands on the row after
// the last line, row 23 at most.
constexpr int kLastLineRow = 22;
constexpr const char* kEndOfList = "End of MRY file list";

void startPage(Screen& screen) {
  clearWindowInterior(screen);
  writeAt(screen, kTitleRow, kTitleColumn, "List of Files");
}

void waitAtPageEnd(Program& program, int row) {
  writeAt(program.screen, row, kPromptColumn, "Press any key");
  program.events.waitForKey();
}

}  // namespace

std::vector<std::string> listedBaseNames(const std::vector<std::string>& names) {
  const auto longest = static_cast<std::size_t>(entryMaxLength(EntryKind::fileName));
  std::vector<std::string> listed;
  for (const std::string& name : names) {
    if (name.size() <= kExtension.size() || name.size() > longest + kExtension.size()) continue;
    const std::string base = name.substr(0, name.size() - kExtension.size());
    bool typable = true;
    for (char c : base) {
      const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      typable = typable && entryAccepts(EntryKind::fileName, upper, "");
    }
    if (typable) listed.push_back(base);
  }
  return listed;
}

void listMemoryFiles(Program& program) {
  Screen& screen = program.screen;
  const std::optional<std::vector<std::string>> files =
      filesWithExtension(program.workingDirectory, kExtension);
  startPage(screen);
  if (!files) {
    // Saying "End of MRY file list" here would claim there are none.
    beep(program, 3);
    writeAt(screen, kFirstNameRow + 1, kEndColumn, "Directory unreadable");
    waitAtPageEnd(program, kFirstNameRow + 2);
    return;
  }
  const std::vector<std::string> names = listedBaseNames(*files);
  std::size_t next = 0;
  bool ended = false;
  int row = kFirstNameRow;
  for (;;) {
    while (!ended && row <= kLastLineRow) {
      if (next < names.size()) {
        writeAt(screen, row, kNameColumn, names[next++]);
        ++row;
        continue;
      }
      // The end line stands below an empty row, with "Press any key" under
      // it inside the window; when that does not fit it opens the next page.
      if (row + 1 > kLastLineRow) break;
      ++row;
      writeAt(screen, row, kEndColumn, kEndOfList);
      ++row;
      ended = true;
    }
    waitAtPageEnd(program, row);
    if (ended) return;
    startPage(screen);
    row = kFirstNameRow;
  }
}

}  // namespace quindle
