/*
 * Turns what an examination of a file found into one line for the operator; both wrappers share
 * one routine and supply only the name, length and note.
 */
#include "core/setup_files.h"

#include "config/config.h"
#include "memfiles/memory_table.h"

namespace quindle {

std::optional<std::string> fileProblem(const std::string& shownName, const FileFinding& found,
                                       std::int64_t requiredLength, const std::string& lengthNote) {
  switch (found.kind) {
    case FileFinding::Kind::missing:
      return shownName + " is missing from the working directory";
    // Here found.what completes the sentence as a noun; for an unreadable file it is the reason
    // after the colon.
    case FileFinding::Kind::notRegular:
      return shownName + " is " + found.what + ", not a file";
    case FileFinding::Kind::unreadable:
      return shownName + " cannot be read: " + found.what;
    case FileFinding::Kind::regular:
      break;
  }
  // Only a regular file gets this far, so the length means something. Longer fails like shorter:
  // 1871 bytes against 1870 is refused.
  if (found.length == requiredLength) return std::nullopt;
  return shownName + " is " + std::to_string(found.length) + " bytes; it must be exactly " +
         std::to_string(requiredLength) + lengthNote;
}

// May return nothing even after readConfig failed; checkFiles then supplies its own text.
std::optional<std::string> configFileProblem(const FileFinding& found) {
  // An editor that ends the last line adds the byte that makes it 22.
  return fileProblem(kConfigFileName, found, kConfigRecordLength, ", with no line end");
}

std::optional<std::string> memoryFileProblem(const std::string& memoryFileName,
                                             const FileFinding& found) {
  return fileProblem("memory file " + memoryFileName, found, kMemoryFileLength);
}

}  // namespace quindle
