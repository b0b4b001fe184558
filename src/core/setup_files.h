// What is wrong with the two files the program cannot start without:
// quindle.def (exactly 21 bytes) and the memory file it names (exactly 1870
// bytes), in one line that names the file and what to put right. The
// start-up refusal shows it under its message, and quindle --check prints it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/files.h"

namespace quindle {

// Nothing when `found` is a readable regular file of `requiredLength`
// bytes; otherwise a line such as "quindle.def is 22 bytes; it must be
// exactly 21, with no line end". `shownName` is the file as the operator
// knows it, `lengthNote` what follows the required length (may be empty).
std::optional<std::string> fileProblem(const std::string& shownName, const FileFinding& found,
                                       std::int64_t requiredLength,
                                       const std::string& lengthNote = "");

// The same for quindle.def, and for the memory file `memoryFileName` that
// it names.
std::optional<std::string> configFileProblem(const FileFinding& found);
std::optional<std::string> memoryFileProblem(const std::string& memoryFileName,
                                             const FileFinding& found);

}  // namespace quindle
