// What one memory entry holds, as the CSV formats read and write it: its
// frequency, mode and lock-out; its channel and half follow from its index.
// This is the one place where the CSV formats meet the memory table.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "memfiles/memory_table.h"
#include "radio/hertz.h"
#include "radio/mode.h"

namespace quindle {

constexpr long long kLowestEntryHertz = kLowestFrequency.count();
constexpr long long kHighestEntryHertz = kHighestFrequency.count();

struct EntryValues {
  long long hertz = 0;  // 0 for an entry without a frequency; steps of 10 Hz
  Mode mode = Mode::none;
  bool locked = false;  // locked out of scanning
  bool operator==(const EntryValues&) const = default;
};

// The values of the entry at `index`; false with the reason when its record
// holds something the values cannot give back as it stands (a garbled
// frequency, an unknown mode or lock mark, a channel or kind out of place).
bool entryValuesOf(const MemoryTable& table, int index, EntryValues& values, std::string& reason);

// Sets the entry at `index` to the values. The record the memory file gets is
// the one the program writes for them.
void setEntryValues(MemoryTable& table, int index, const EntryValues& values);

// What an import writes at `index` for the row that carries `values`: the
// record the program writes for them (no mode without a frequency).
std::string ownRecordOf(int index, const EntryValues& values);
// Whether two entries are the same once in CSV: frequency, lock-out, and
// the mode where there is a frequency (a row without one has no mode).
bool sameInCsv(const EntryValues& a, const EntryValues& b);
// For an export: when the record at `index` does not come back from its
// row as it is (a file Quindle did not write, "09.000.00" for " 9.000.00"),
// the note that says what an import of the row writes instead; empty
// otherwise.
std::string ownFormNote(const MemoryTable& table, int index, const EntryValues& values);

// A record of a memory file that an import replaces, which the import writes
// in the program's own form although its CSV row holds what it held.
struct NormalisedRecord {
  int index = 0;
  std::string before;
  std::string after;
};
// Those records of `oldContents` (the memory file replaced), against the
// table imported in its place.
std::vector<NormalisedRecord> normalisedRecords(std::string_view oldContents,
                                                const MemoryTable& imported);

// The mode's name as the CSV writes it ("USB", "CW", ...), empty for none.
std::string modeWord(Mode mode);

// Channel and half as a message names them: "05", "95 rx", "95 tx".
std::string entryPlace(int index);

}  // namespace quindle
