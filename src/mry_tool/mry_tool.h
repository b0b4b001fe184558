// quindle-mry: the program's memory files to and from CSV, and their listing.
//
//   quindle-mry export FILE.MRY                   CSV on standard output
//   quindle-mry import [--force] [--skip-unusable] FILE.CSV FILE.MRY
//   quindle-mry show FILE.MRY                     the entries' short forms
//   quindle-mry --help | --version
//
// Export and show read the memory file with the program's own reader and
// take only a file of exactly 1870 bytes, as the program does at start-up.
// Import reads the whole CSV first and writes the memory file only when
// every row is good, as a new file renamed into place: a failed import
// leaves an existing file as it was. It replaces an existing file only with
// --force, and never one that is read-only. With --skip-unusable the rows
// the set cannot hold are left out, each named on standard error, instead of
// refusing the file.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace quindle {

constexpr int kMryExitDone = 0;
constexpr int kMryExitFailed = 1;
constexpr int kMryExitUsage = 2;

// The CSV files import reads are small (110 rows); a larger file is not one.
constexpr std::size_t kLargestMemoryCsv = 1 << 20;

std::string mryUsage();

// Runs the tool on `arguments` (without the program's name); `input` is read
// for an import from "-". Returns the exit status.
int runMryTool(const std::vector<std::string>& arguments, std::istream& input, std::ostream& output,
               std::ostream& errors);

}  // namespace quindle
