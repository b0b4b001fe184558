#include "mry_tool/memory_csv.h"

#include <array>
#include <optional>

#include "mry_tool/chirp_csv.h"
#include "mry_tool/csv_records.h"
#include "mry_tool/row_verdict.h"
#include "platform/ascii_text.h"
#include "platform/decimal_text.h"

namespace quindle {
namespace {

// Rows times columns must equal the number of entries: 22 * 5 = 110. memoryListing computes an
// index from both and would otherwise skip entries or run past the end.
constexpr int kListingRows = 22;
constexpr int kListingColumns = 5;
constexpr std::array<char, 3> kSeparators = {',', ';', '\t'};
// Same order as enum Column below: parseRow picks its cells by the enum, while ownColumns and
// tableFromOwnRows fill them by position in this array.
constexpr std::array<std::string_view, 5> kColumnNames = {"channel", "half", "locked",
                                                          "frequency_hz", "mode"};
enum Column { kChannel, kHalf, kLocked, kFrequency, kMode };

// ---- From an entry to a row ----

std::string rowOf(int index, const EntryValues& values) {
  const int channel = channelOfIndex(index);
  const char* half = !isSplitChannel(channel) ? "" : isTransmitHalf(index) ? "tx" : "rx";
  return twoDigits(channel) + "," + half + "," + (values.locked ? "1" : "0") + "," +
         (values.hertz == 0 ? std::string() : std::to_string(values.hertz)) + "," +
         (values.hertz == 0 ? std::string() : modeWord(values.mode)) + "\n";
}

// ---- From a row to an entry ----

// A whole number of digits only, at most `limit` in value (a larger one
// reads as limit + 1); nothing when the text is not such a number.
std::optional<long long> wholeNumber(std::string_view text, long long limit) {
  if (text.empty()) return std::nullopt;
  long long value = 0;
  for (char c : text) {
    if (!isDigit(c)) return std::nullopt;
    value = value * 10 + (c - '0');
    // Holding the value at limit + 1 keeps a long run of digits from overflowing while the rest is
    // still checked for non-digits. With limit 99, "1234" goes 1, 12, 123 cut to 100, then 1004
    // cut to 100.
    if (value > limit) value = limit + 1;
  }
  return value;
}

// The mode of a mode cell: none for an empty one, nothing for a name the
// set does not know. RTTY is the set's FSK.
std::optional<Mode> modeOfCell(const std::string& cell) {
  if (cell.empty()) return Mode::none;
  const std::string word = asciiUpper(cell);
  if (word == "RTTY") return Mode::fsk;
  for (const ModeWords& mode : kModes) {
    if (mode.mode != Mode::none && word == mode.name) return mode.mode;
  }
  return std::nullopt;
}

struct ParsedRow {
  int index = 0;
  EntryValues values;
};

// The fields of a row in the order of kColumnNames, by the header's columns.
using RowCells = std::array<std::string, kColumnNames.size()>;

// One data row into `row` and `verdict`. A frequency outside the set's range
// or steps and an unknown mode are unusable; anything else wrong is broken.
void parseRow(const RowCells& cells, ParsedRow& row, RowVerdict& verdict) {
  const std::string& channelText = cells[kChannel];
  const std::optional<long long> channel = wholeNumber(channelText, 99);
  if (channelText.size() > 2 || !channel || *channel > 99) {
    return verdict.broken("unknown channel " + quotedText(channelText) + " (00-99)");
  }
  const int number = static_cast<int>(*channel);
  const std::string half = asciiLower(cells[kHalf]);
  if (!half.empty() && half != "rx" && half != "tx") {
    return verdict.broken("unknown half " + quotedText(cells[kHalf]) +
                          " (rx or tx for channels 90-99)");
  }
  if (!isSplitChannel(number) && !half.empty()) {
    return verdict.broken("channel " + twoDigits(number) + " has no halves; half must be empty");
  }
  if (isSplitChannel(number) && half.empty()) {
    return verdict.broken("channel " + twoDigits(number) +
                          " is a split channel; half must be rx or tx");
  }
  const std::string& locked = cells[kLocked];
  if (!locked.empty() && locked != "0" && locked != "1") {
    return verdict.broken("locked must be 1, 0 or empty, not " + quotedText(locked));
  }
  long long hertz = 0;
  const std::string& frequencyText = cells[kFrequency];
  if (!frequencyText.empty()) {
    const std::optional<long long> value = wholeNumber(frequencyText, kHighestEntryHertz);
    if (!value) {
      return verdict.broken("frequency " + quotedText(frequencyText) +
                            " is not a whole number of hertz");
    }
    if (*value < kLowestEntryHertz || *value > kHighestEntryHertz) {
      verdict.unusable("frequency " + printableText(frequencyText) +
                       " Hz is outside 30000-29999999 Hz");
    } else if (*value % 10 != 0) {
      verdict.unusable("frequency " + std::to_string(*value) + " Hz is not in steps of 10 Hz");
    }
    hertz = *value;
  }
  const std::optional<Mode> mode = modeOfCell(cells[kMode]);
  if (!mode) {
    verdict.unusable("unknown mode " + quotedText(cells[kMode]) +
                     " (LSB, USB, CW, FM, AM, FSK or RTTY, or empty)");
  } else if (*mode != Mode::none && frequencyText.empty()) {
    return verdict.broken("mode " + modeWord(*mode) +
                          " without a frequency; give frequency_hz or leave mode empty");
  }
  row.index = memoryIndexOf(number, half == "tx");
  row.values = EntryValues{hertz, mode.value_or(Mode::none), locked == "1"};
}

// The header's columns in the order of kColumnNames; false with the reason
// when one is missing or given twice. Columns of other names are noted and
// left out.
bool ownColumns(const CsvRecord& header, std::array<int, kColumnNames.size()>& columns,
                std::string& reason, std::vector<std::string>& notes) {
  const std::string repeated = repeatedColumn(header);
  if (!repeated.empty()) {
    reason = "the header names the column " + quotedText(repeated) + " twice";
    return false;
  }
  std::string missing;
  for (std::size_t i = 0; i < kColumnNames.size(); ++i) {
    columns[i] = columnOf(header, kColumnNames[i]);
    if (columns[i] < 0) missing += (missing.empty() ? "" : ", ") + std::string(kColumnNames[i]);
  }
  if (!missing.empty()) {
    reason = "the header lacks " + missing + " (its columns are " + std::string(kMemoryCsvHeader) +
             ", in any order)";
    return false;
  }
  for (const std::string& name : header.fields) {
    bool known = name.empty();
    for (std::string_view column : kColumnNames) known = known || asciiLower(name) == column;
    if (!known) notes.push_back("column " + quotedText(name) + " left out");
  }
  return true;
}

// Whether a header is meant as the tool's own: it names one of its columns.
bool isOwnHeader(const CsvRecord& header) {
  // One known name is enough, so that a header with a missing or misspelt column is refused by
  // ownColumns with the exact reason. Read with the wrong separator, a header is one long field
  // that equals none of the names.
  for (std::string_view column : kColumnNames) {
    if (columnOf(header, column) >= 0) return true;
  }
  return false;
}

bool tableFromOwnRows(const CsvRecord& header, const std::vector<CsvRecord>& rows, char separator,
                      MemoryTable& table, std::vector<MemoryProblem>& problems,
                      std::vector<std::string>& notes, std::vector<MemoryProblem>* skipped) {
  std::array<int, kColumnNames.size()> columns{};
  std::string reason;
  if (!ownColumns(header, columns, reason, notes)) {
    problems.push_back(MemoryProblem{header.line, reason});
    return false;
  }
  MemoryTable built = emptyMemoryTable();
  std::array<int, kMemoryEntries> givenOnLine{};
  for (const CsvRecord& record : rows) {
    CsvRecord fitted = record;
    RowVerdict verdict;
    ParsedRow row;
    if (const std::string broken = rowProblem(fitted, header, separator); !broken.empty()) {
      verdict.broken(broken);
    } else {
      RowCells cells;
      for (std::size_t i = 0; i < cells.size(); ++i) {
        cells[i] = fitted.fields[static_cast<std::size_t>(columns[i])];
      }
      parseRow(cells, row, verdict);
    }
    if (!verdict.admit(record.line, problems, skipped)) continue;
    int& first = givenOnLine[static_cast<std::size_t>(row.index)];
    if (first != 0) {
      problems.push_back(MemoryProblem{record.line, "channel " + entryPlace(row.index) +
                                                        " is given twice (first on line " +
                                                        std::to_string(first) + ")"});
      continue;
    }
    first = record.line;
    setEntryValues(built, row.index, row.values);
  }
  if (!problems.empty()) return false;
  table = built;
  return true;
}

}  // namespace

MemoryTable emptyMemoryTable() {
  MemoryTable table;
  // Each entry is set by index, even though empty, so that its record carries its own channel and
  // kind.
  for (int index = 0; index < kMemoryEntries; ++index) setEntry(table, index, MemoryEntry{});
  return table;
}

bool memoryTableToCsv(const MemoryTable& table, std::string& csv,
                      std::vector<MemoryProblem>& problems, std::vector<std::string>* notes) {
  problems.clear();
  std::string text = std::string(kMemoryCsvHeader) + "\n";
  for (int index = 0; index < kMemoryEntries; ++index) {
    EntryValues values;
    std::string reason;
    if (!entryValuesOf(table, index, values, reason)) {
      problems.push_back(MemoryProblem{index + 1, reason});
      continue;
    }
    if (values.hertz == 0 && values.mode != Mode::none && notes != nullptr) {
      notes->push_back("record " + std::to_string(index + 1) + " (channel " + entryPlace(index) +
                       ") has the mode " + modeWord(values.mode) +
                       " but no frequency; written as an empty entry");
    } else if (const std::string note = ownFormNote(table, index, values);
               !note.empty() && notes != nullptr) {
      notes->push_back(note);
    }
    text += rowOf(index, values);
  }
  csv = problems.empty() ? text : std::string();
  return problems.empty();
}

bool memoryTableFromCsv(std::string_view csv, MemoryTable& table,
                        std::vector<MemoryProblem>& problems, std::vector<std::string>* notes,
                        std::vector<MemoryProblem>* skipped) {
  problems.clear();
  if (skipped != nullptr) skipped->clear();
  std::vector<std::string> said;
  const std::string_view text = withoutByteOrderMark(csv);
  int headerLine = 1;
  // The separator is the one that reads the first line as a header. Read with
  // another one, a header in quotes stops at text after a closing quote, and
  // one without quotes is a single long name: either way the next is tried.
  for (char separator : kSeparators) {
    std::vector<CsvRecord> records = csvRecords(text, separator);
    std::erase_if(records, isCommentRecord);
    if (records.empty()) break;
    const CsvRecord& header = records.front();
    headerLine = header.line;
    if (!header.problem.empty()) continue;
    const std::vector<CsvRecord> rows(records.begin() + 1, records.end());
    MemoryTable built;
    bool read = false;
    if (isChirpHeader(header)) {
      read = memoryTableFromChirpRows(header, rows, separator, built, problems, said, skipped);
    } else if (isOwnHeader(header)) {
      read = tableFromOwnRows(header, rows, separator, built, problems, said, skipped);
    } else {
      continue;
    }
    if (read && skipped != nullptr && !skipped->empty() &&
        memoryFileContents(built) == memoryFileContents(emptyMemoryTable())) {
      // Every row left out: the file is another radio's list, not one for
      // this set, and an empty memory file made of it would be a mistake.
      problems.push_back(
          MemoryProblem{header.line, "no row is one the TS-440S can hold; nothing to import"});
      problems.insert(problems.end(), skipped->begin(), skipped->end());
      skipped->clear();
      read = false;
    }
    if (read) table = built;
    if (notes != nullptr) *notes = said;
    return read;
  }
  problems.push_back(MemoryProblem{
      headerLine, "the first line must be the header " + std::string(kMemoryCsvHeader) +
                      " (in any order) or CHIRP's, which begins Location,Name,Frequency"});
  return false;
}

std::string memoryListing(const MemoryTable& table) {
  std::string listing;
  for (int row = 0; row < kListingRows; ++row) {
    std::string line;
    for (int column = 0; column < kListingColumns; ++column) {
      // Entries run down the columns: row 3 of column 4 is 4 * 22 + 3 = 91, the transmit half of
      // channel 90.
      const int index = column * kListingRows + row;
      const MemoryRecordFields f = fieldsOf(index, entryAt(table, index));
      // The short form, as the full memory list shows it: channel, lock
      // mark, frequency, "." for a transmit half, two letters of the mode.
      const std::string text =
          f.channel + f.lockMark + f.frequency + (f.kind == 't' ? "." : " ") + f.mode.substr(0, 2);
      if (column > 0) line += '|';
      // The limit is the text's own length, so nothing is cut. Each unprintable byte becomes one
      // "?", which keeps the columns aligned.
      line += printableText(text, text.size());
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    listing += line + "\n";
  }
  return listing;
}

std::string printableText(std::string_view text, std::size_t limit) {
  std::string shown(text.substr(0, limit));
  for (char& c : shown) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte >= 0x7f) c = '?';
  }
  return text.size() > limit ? shown + "..." : shown;
}

std::string quotedText(std::string_view text) {
  std::string shown(1, '\'');
  shown += printableText(text);
  shown += '\'';
  return shown;
}

}  // namespace quindle
