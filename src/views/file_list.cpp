#include "views/file_list.h"

#include "views/layout.h"

namespace quindle {
namespace {

using namespace layout;

constexpr const char* kEndOfList = "End of MRY file list";

void writePrompt(Screen& screen, int row) {
  writeAt(screen, row, kFileListPromptColumn, "Press any key");
}

}  // namespace

void startFileList(Screen& screen) {
  clearWindowInterior(screen);
  writeAt(screen, kFileListTitle.row, kFileListTitle.column, "List of Files");
}

void showUnreadableDirectory(Screen& screen) {
  // Saying "End of MRY file list" here would claim there are none.
  writeAt(screen, kFileListFirstRow + 1, kFileListEndColumn, "Directory unreadable");
  writePrompt(screen, kFileListFirstRow + 2);
}

void showFileList(Screen& screen, const std::vector<std::string>& names,
                  const std::function<void()>& waitAtPageEnd) {
  std::size_t next = 0;
  bool ended = false;
  int row = kFileListFirstRow;
  for (;;) {
    while (!ended && row <= kFileListLastRow) {
      if (next < names.size()) {
        writeAt(screen, row, kFileListNameColumn, names[next++]);
        ++row;
        continue;
      }
      // The end line stands below an empty row, with "Press any key" under
      // it inside the window; when that does not fit it opens the next page.
      if (row + 1 > kFileListLastRow) break;
      ++row;
      writeAt(screen, row, kFileListEndColumn, kEndOfList);
      ++row;
      ended = true;
    }
    writePrompt(screen, row);
    waitAtPageEnd();
    if (ended) return;
    startFileList(screen);
    row = kFileListFirstRow;
  }
}

}  // namespace quindle
