// List: the memory files of the working directory, read from the directory
// itself, nine names a page.
#include "menu/entry_checks.h"
#include "ops/memory_files.h"
#include "platform/ascii_text.h"
#include "platform/files.h"
#include "program/program.h"
#include "views/file_list.h"

namespace quindle {
namespace {

constexpr std::string_view kExtension = ".MRY";

}  // namespace

// Cuts the last four characters without checking that they are the extension, so the names must
// already be filtered by it.
std::vector<std::string> listedBaseNames(const std::vector<std::string>& names) {
  const auto longest = static_cast<std::size_t>(entryMaxLength(EntryKind::fileName));
  std::vector<std::string> listed;
  for (const std::string& name : names) {
    // Skipping a bare ".MRY" also keeps the subtraction below from giving an empty base; with an
    // eight-character limit, lengths 5 to 12 pass.
    if (name.size() <= kExtension.size() || name.size() > longest + kExtension.size()) continue;
    const std::string base = name.substr(0, name.size() - kExtension.size());
    bool typable = true;
    for (char c : base) {
      // Tested in upper case because letter case on disk does not matter; the name is listed in
      // its own case.
      typable = typable && entryAccepts(EntryKind::fileName, asciiUpper(c), "");
    }
    if (typable) listed.push_back(base);
  }
  return listed;
}

void listMemoryFiles(Program& program) {
  Screen& screen = program.screen;
  const std::optional<std::vector<std::string>> files =
      filesWithExtension(program.workingDirectory, kExtension);
  startFileList(screen);
  // No value means the directory could not be read; one without memory files gives an empty list
  // and goes on to showFileList.
  if (!files) {
    beep(program, 3);
    showUnreadableDirectory(screen);
    program.events.waitForKey();
    return;
  }
  showFileList(screen, listedBaseNames(*files), [&program] { program.events.waitForKey(); });
}

}  // namespace quindle
