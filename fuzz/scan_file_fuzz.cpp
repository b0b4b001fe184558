// The scan file, scanmems.def, as the SCAN menu reads it: its first 84 bytes
// are the twelve records, each read as an entry, and the table is written
// back byte for byte (what is missing as blanks). The bytes after the file's
// length are edits as the editor makes them: each changes one field and the
// table still reads back as itself.
#include <fuzzer/FuzzedDataProvider.h>

#include <string>

#include "fuzz/fuzz_check.h"
#include "scanfiles/scan_table.h"

namespace quindle {
namespace {

using fuzz::check;

bool sameTable(const ScanTable& a, const ScanTable& b) {
  return scanFileContents(a) == scanFileContents(b);
}

void checkEntry(const ScanEntry& entry) {
  check(entry.record().size() == kScanRecordLength, "an entry's record has 7 bytes");
  check(entry.unlocked() == (entry.lockText() == "U"), "only a lock of U is scanned");
  for (int value : {entry.begin(), entry.end(), entry.dwell()}) {
    check(value >= 0 && value <= 99, "a number field of two characters reads as 0-99");
  }
}

void checkTable(const ScanTable& table) {
  for (const ScanEntry& entry : table.groups) checkEntry(entry);
  for (const ScanEntry& entry : table.ranges) checkEntry(entry);
  const std::string contents = scanFileContents(table);
  check(contents.size() == kScanFileLength, "the table is written as 84 bytes");
  check(sameTable(scanTableFromContents(contents), table), "the table written reads as itself");
}

}  // namespace
}  // namespace quindle

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quindle;
  FuzzedDataProvider provider(data, size);
  const std::string contents = provider.ConsumeBytesAsString(kScanFileLength);
  ScanTable table = scanTableFromContents(contents);
  std::string padded = contents;
  padded.resize(kScanFileLength, ' ');
  check(scanFileContents(table) == padded, "the records are written back byte for byte");
  checkTable(table);

  while (provider.remaining_bytes() > 0) {
    const auto kind = provider.ConsumeBool() ? ScanTableKind::ranges : ScanTableKind::groups;
    ScanEntry& entry =
        scanEntries(table, kind)[provider.ConsumeIntegralInRange<std::size_t>(0, kScanEntries - 1)];
    const std::string before = entry.record();
    const int edit = provider.ConsumeIntegralInRange<int>(0, 3);
    if (edit == 3) {
      entry.toggleLock();
      check(entry.record().substr(1) == before.substr(1), "L)ck changes the lock alone");
      check(entry.lockText() == (before[0] == 'L' ? "U" : "L"), "L)ck turns L to U, else to L");
    } else {
      const auto field = static_cast<ScanField>(edit);
      const std::string typed = provider.ConsumeRandomLengthString(4);
      entry.setField(field, typed);
      std::string expected = typed.substr(0, 2);
      expected.resize(2, ' ');
      check(entry.text(field) == expected, "a typed value is cut or padded to its field");
    }
    checkTable(table);
  }
  return 0;
}
