/*
 * Converts between memory table entries and the plain values a CSV row carries, and finds the
 * records whose text changes on that way. Reading checks a record field by field and refuses what
 * the values cannot express, while writing builds a fresh entry from the values alone. The
 * comparisons rest on both: a record is rebuilt from its values and its text is set against the
 * one held. An entry's index fixes its channel and half throughout.
 */
#include "mry_tool/entry_values.h"

#include <optional>

#include "mry_tool/memory_csv.h"
#include "platform/decimal_text.h"
#include "screen/frequency_forms.h"

namespace quindle {
// The checks run in order and the first failure gives the reason. `values` is assigned only after
// all have passed, so on false it keeps what it held before.
bool entryValuesOf(const MemoryTable& table, int index, EntryValues& values, std::string& reason) {
  const MemoryRecordFields fields = fieldsOf(index, entryAt(table, index));
  const std::string place = twoDigits(channelOfIndex(index)) + kindLetterOf(index);
  const std::string held = fields.channel + fields.kind;
  if (held != place) {
    reason = "holds " + quotedText(held) + " where channel and kind '" + place + "' belong";
    return false;
  }
  if (fields.lockMark != '.' && fields.lockMark != ' ') {
    reason =
        "lock mark " + quotedText(std::string(1, fields.lockMark)) + " is neither '.' nor a blank";
    return false;
  }
  const std::optional<long> hertz = frequencyOfField(fields.frequency);
  if (!hertz) {
    reason = "frequency " + quotedText(fields.frequency) + " is not in the form MM.KKK.HH";
    return false;
  }
  // Zero passes because it stands for an entry without a frequency; other values must lie within
  // the limits, both ends included.
  if (*hertz != 0 && (*hertz < kLowestEntryHertz || *hertz > kHighestEntryHertz)) {
    reason = "frequency " + std::to_string(*hertz) + " Hz is outside 30000-29999999 Hz";
    return false;
  }
  const std::optional<Mode> mode = modeOfField(fields.mode);
  if (!mode) {
    reason = "mode " + quotedText(fields.mode) + " is not one of LSB, USB, CW, FM, AM, FSK";
    return false;
  }
  values = EntryValues{*hertz, *mode, fields.lockMark == '.'};
  return true;
}

void setEntryValues(MemoryTable& table, int index, const EntryValues& values) {
  MemoryEntry entry;
  // With 0 hertz the frequency keeps the default of a new MemoryEntry, and nothing of the entry
  // previously at `index` is carried over.
  if (values.hertz != 0) entry.frequencyHertz = static_cast<long>(values.hertz);
  entry.mode = values.mode;
  entry.lockedOut = values.locked;
  setEntry(table, index, entry);
}

// Uses a scratch table, so the record text can be had without changing the caller's table.
std::string ownRecordOf(int index, const EntryValues& values) {
  MemoryTable table;
  // A row without a frequency has no mode either.
  setEntryValues(table, index,
                 values.hertz == 0 ? EntryValues{0, Mode::none, values.locked} : values);
  return recordOf(index, entryAt(table, index));
}

bool sameInCsv(const EntryValues& a, const EntryValues& b) {
  // Two entries with 0 hertz and equal locks are the same even if one says USB and the other has
  // no mode.
  return a.hertz == b.hertz && a.locked == b.locked && (a.hertz == 0 || a.mode == b.mode);
}

std::string ownFormNote(const MemoryTable& table, int index, const EntryValues& values) {
  const std::string held = recordOf(index, entryAt(table, index));
  const std::string own = ownRecordOf(index, values);
  if (held == own) return "";
  return "record " + std::to_string(index + 1) + " (channel " + entryPlace(index) + ") " +
         quotedText(held) + " comes back from CSV as " + quotedText(own);
}

std::vector<NormalisedRecord> normalisedRecords(std::string_view oldContents,
                                                const MemoryTable& imported) {
  std::vector<NormalisedRecord> found;
  for (int index = 0; index < kMemoryEntries; ++index) {
    const std::size_t offset = static_cast<std::size_t>(index) * kMemoryRecordLength;
    // Records lie end to end, so the one at index 2 starts at twice the record length. A shorter
    // old file ends the search at its first incomplete record.
    if (offset + kMemoryRecordLength > oldContents.size()) break;
    const std::string before(oldContents.substr(offset, kMemoryRecordLength));
    const std::string after = recordOf(index, entryAt(imported, index));
    if (before == after) continue;
    MemoryTable old;
    setEntry(old, index, entryOfRecord(index, before));
    EntryValues was;
    EntryValues is;
    std::string reason;
    // An old record that cannot be read as values is passed over, and so is one whose values
    // differ, since that is a change of content and not of form. The reason is not used here.
    if (entryValuesOf(old, index, was, reason) && entryValuesOf(imported, index, is, reason) &&
        sameInCsv(was, is)) {
      found.push_back(NormalisedRecord{index, before, after});
    }
  }
  return found;
}

std::string modeWord(Mode mode) {
  return std::string(modeName(mode));
}

std::string entryPlace(int index) {
  const int channel = channelOfIndex(index);
  // Only split channels have two halves to tell apart, so the others are named by number alone.
  if (!isSplitChannel(channel)) return twoDigits(channel);
  return twoDigits(channel) + (isTransmitHalf(index) ? " tx" : " rx");
}

}  // namespace quindle
