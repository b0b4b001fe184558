// A memory file's bytes, as start-up and Open load them: the first 1870 bytes
// are the 110 records, each kept as it stands where it does not read as an
// entry, so that the table writes the same bytes back (the spare bytes as
// blanks). The bytes after the records change entries as the operations do;
// a field changed leaves the record's other fields as they stand. The table
// goes out as the tool's CSV, and that comes back as a table that writes the
// same CSV.
#include <fuzzer/FuzzedDataProvider.h>

#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "memfiles/memory_table.h"
#include "mry_tool/memory_csv.h"

namespace quindle {
namespace {

using fuzz::check;

constexpr std::size_t kSpareAt = 13;

std::string withBlankSpares(std::string bytes) {
  for (std::size_t at = kSpareAt; at < bytes.size(); at += kMemoryRecordLength) bytes[at] = ' ';
  return bytes;
}

void checkTable(const MemoryTable& table) {
  const std::string contents = memoryFileContents(table);
  check(contents.size() == kMemoryFileLength, "a table is written as 1870 bytes");
  MemoryTable again;
  check(loadMemoryTableFromBytes(again, contents), "the bytes written load");
  check(again == table, "the bytes written load as the same table");
}

// One operation's change to an entry; the fields it does not change stay.
void change(MemoryTable& table, FuzzedDataProvider& data) {
  const int index = data.ConsumeIntegralInRange<int>(0, kMemoryEntries - 1);
  const MemoryRecordFields before = fieldsOf(index, entryAt(table, index));
  const int what = data.ConsumeIntegralInRange<int>(0, 2);
  const std::optional<long> hertz =
      data.ConsumeBool() ? std::optional<long>(data.ConsumeIntegralInRange<long>(0, 99'999'999'999))
                         : std::nullopt;
  const auto mode = static_cast<Mode>(data.ConsumeIntegralInRange<int>(0, 6));
  if (what == 0) {
    setLockedOut(table, index, data.ConsumeBool());
  } else if (what == 1) {
    setFrequency(table, index, hertz);
  } else {
    setFrequencyAndMode(table, index, hertz, mode);
  }
  const MemoryRecordFields after = fieldsOf(index, entryAt(table, index));
  check(after.channel == before.channel && after.kind == before.kind,
        "a change keeps the record's channel and kind");
  if (what != 0) check(after.lockMark == before.lockMark, "a frequency change keeps the lock");
  if (what == 0) check(after.frequency == before.frequency, "a lock change keeps the frequency");
  if (what != 2) check(after.mode == before.mode, "only a mode change changes the mode");
  if (what == 2) check(modeOfField(after.mode) == mode, "the mode set is the mode read");
  if (what != 0) {
    check(frequencyOfField(after.frequency).has_value(), "a frequency set reads as a frequency");
  }
  check(recordOf(index, entryAt(table, index)).size() == kMemoryRecordLength,
        "a changed record has 17 bytes");
}

void checkCsvRoundTrip(const MemoryTable& table) {
  std::string csv;
  std::vector<MemoryProblem> problems;
  if (!memoryTableToCsv(table, csv, problems)) return;  // a record CSV cannot carry
  MemoryTable imported;
  check(memoryTableFromCsv(csv, imported, problems), "an export imports");
  std::string again;
  check(memoryTableToCsv(imported, again, problems) && again == csv,
        "an export imported exports the same CSV");
}

}  // namespace
}  // namespace quindle

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quindle;
  FuzzedDataProvider provider(data, size);
  const std::string bytes = provider.ConsumeBytesAsString(kMemoryFileLength);
  MemoryTable table;
  const MemoryTable blank = table;
  const bool loaded = loadMemoryTableFromBytes(table, bytes);
  check(loaded == (bytes.size() == kMemoryFileLength), "exactly 1870 bytes or more load");
  if (!loaded) {
    check(table == blank, "bytes too few leave the table as it was");
    return 0;
  }
  check(memoryFileContents(table) == withBlankSpares(bytes),
        "the table writes back the bytes it loaded, the spare bytes blank");
  checkTable(table);
  checkCsvRoundTrip(table);
  while (provider.remaining_bytes() > 0) change(table, provider);
  checkTable(table);
  checkCsvRoundTrip(table);
  return 0;
}
