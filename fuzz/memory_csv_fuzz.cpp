// A CSV file as quindle-mry import reads it, in the tool's own columns or in
// CHIRP's, with and without leaving out the rows the set cannot hold. A file
// that is read is written back in the tool's own columns, and that is read
// again: it must give the same memory file, and write the same CSV.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "memfiles/memory_table.h"
#include "mry_tool/memory_csv.h"

namespace quindle {
namespace {

using fuzz::check;

void checkRoundTrip(const MemoryTable& table) {
  std::string csv;
  std::vector<MemoryProblem> problems;
  check(memoryTableToCsv(table, csv, problems), "a table read from CSV is written as CSV");
  MemoryTable again;
  std::vector<std::string> notes;
  check(memoryTableFromCsv(csv, again, problems, &notes), "the CSV written is read again");
  check(problems.empty() && notes.empty(), "the CSV written reads without a word");
  check(memoryFileContents(again) == memoryFileContents(table),
        "the CSV written gives back the same memory file");
  std::string second;
  check(memoryTableToCsv(again, second, problems) && second == csv,
        "the table read again writes the same CSV");
  const std::string listing = memoryListing(table);
  check(std::count(listing.begin(), listing.end(), '\n') == 22, "the listing has 22 lines");
}

void checkRead(std::string_view text, bool skipUnusable) {
  MemoryTable table;
  const MemoryTable before = table;
  std::vector<MemoryProblem> problems;
  std::vector<std::string> notes;
  std::vector<MemoryProblem> skipped;
  const bool read =
      memoryTableFromCsv(text, table, problems, &notes, skipUnusable ? &skipped : nullptr);
  check(read == problems.empty(), "a CSV is read exactly when it has no problem");
  if (!read) {
    check(table == before, "a refused CSV leaves the table as it was");
    return;
  }
  checkRoundTrip(table);
}

}  // namespace
}  // namespace quindle

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = quindle::fuzz::bytesOf(data, size);
  quindle::checkRead(text, false);
  quindle::checkRead(text, true);
  return 0;
}
