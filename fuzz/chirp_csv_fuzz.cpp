// A CSV file as quindle-mry import reads it, fed CHIRP's files. A file that
// is read is written back as CHIRP writes a file and read again: where the
// writer had nothing to say about what its rows cannot carry, that gives the
// same entries (a channel without a frequency has no row, so it comes back
// empty, whatever lock-out mark or mode it had); and it always writes the
// same CHIRP file again.
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "memfiles/memory_table.h"
#include "mry_tool/chirp_csv.h"
#include "mry_tool/memory_csv.h"

namespace quindle {
namespace {

using fuzz::check;

// The memory file of the table with every entry that holds no frequency
// made empty.
std::string withEmptyChannelsEmpty(MemoryTable table) {
  for (int index = 0; index < kMemoryEntries; ++index) {
    if (!entryAt(table, index).frequencyHertz) setEntry(table, index, MemoryEntry{});
  }
  return memoryFileContents(table);
}

std::string chirpCsvOf(const MemoryTable& table, std::vector<std::string>& notes) {
  std::string csv;
  std::vector<MemoryProblem> problems;
  check(memoryTableToChirpCsv(table, csv, problems, notes),
        "a table read from CSV is written as CHIRP's CSV");
  return csv;
}

void checkRead(std::string_view text, bool skipUnusable) {
  MemoryTable table;
  std::vector<MemoryProblem> problems;
  std::vector<std::string> notes;
  std::vector<MemoryProblem> skipped;
  if (!memoryTableFromCsv(text, table, problems, &notes, skipUnusable ? &skipped : nullptr)) {
    return;
  }
  std::vector<std::string> writerNotes;
  const std::string csv = chirpCsvOf(table, writerNotes);
  MemoryTable again;
  check(memoryTableFromCsv(csv, again, problems, &notes), "the CHIRP file written is read again");
  if (writerNotes.empty()) {
    check(memoryFileContents(again) == withEmptyChannelsEmpty(table),
          "the CHIRP file written gives back the same entries");
  }
  std::vector<std::string> secondNotes;
  check(chirpCsvOf(again, secondNotes) == csv, "the table read again writes the same CHIRP file");
}

}  // namespace
}  // namespace quindle

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = quindle::fuzz::bytesOf(data, size);
  quindle::checkRead(text, false);
  quindle::checkRead(text, true);
  return 0;
}
