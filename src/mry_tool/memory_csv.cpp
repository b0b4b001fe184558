#include "mry_tool/memory_csv.h"

#include <array>
#include <optional>

#include "screen/frequency_forms.h"

namespace quindle {
namespace {

constexpr std::string_view kNoMode = "   ";
constexpr std::size_t kCsvFields = 5;
constexpr int kListingRows = 22;
constexpr int kListingColumns = 5;

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string twoDigits(int number) {
  return std::string{static_cast<char>('0' + number / 10), static_cast<char>('0' + number % 10)};
}

std::string lowerCase(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

std::string upperCase(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

std::string quoted(std::string_view text) {
  std::string shown(1, '\'');
  shown += printableText(text);
  shown += '\'';
  return shown;
}

// ---- From a record to a row ----

// The mode of a record's three-character name: empty for none, nothing for a
// name the program does not know.
std::optional<std::string> modeOfName(std::string_view name) {
  if (name == kNoMode) return std::string();
  const char digit = modeDigitOf(name);
  if (digit == '0' || modeName(digit) != name) return std::nullopt;
  std::string mode(name);
  while (!mode.empty() && mode.back() == ' ') mode.pop_back();
  return mode;
}

// The CSV row of the entry at `index`; false with the reason when its
// record holds something a row cannot give back. The fields are those of a
// record kept as it stood, or those the program writes for the entry.
bool rowOfEntry(int index, const MemoryEntry& entry, std::string& row, std::string& reason) {
  const int channel = channelOfIndex(index);
  const std::string place = twoDigits(channel) + kindLetterOf(index);
  const MemoryRecordFields fields = fieldsOf(index, entry);
  const std::string held = fields.channel + fields.kind;
  if (held != place) {
    reason = "holds " + quoted(held) + " where channel and kind '" + place + "' belong";
    return false;
  }
  if (fields.lockMark != '.' && fields.lockMark != ' ') {
    reason = "lock mark " + quoted(std::string(1, fields.lockMark)) + " is neither '.' nor a blank";
    return false;
  }
  const std::optional<long> hertz = frequencyOfField(fields.frequency);
  if (!hertz) {
    reason = "frequency " + quoted(fields.frequency) + " is not in the form MM.KKK.HH";
    return false;
  }
  if (*hertz != 0 && (*hertz < kLowestEntryHertz || *hertz > kHighestEntryHertz)) {
    reason = "frequency " + std::to_string(*hertz) + " Hz is outside 30000-29999999 Hz";
    return false;
  }
  const std::optional<std::string> mode = modeOfName(fields.mode);
  if (!mode) {
    reason = "mode " + quoted(fields.mode) + " is not one of LSB, USB, CW, FM, AM, FSK";
    return false;
  }
  const char* half = channel < kFirstSplitChannel ? "" : isTransmitHalf(index) ? "tx" : "rx";
  row = twoDigits(channel) + "," + half + "," + (fields.lockMark == '.' ? "1" : "0") + "," +
        (*hertz == 0 ? std::string() : std::to_string(*hertz)) + "," + *mode + "\n";
  return true;
}

// ---- From a row to a record ----

// The fields of one CSV line, blanks around them removed; a field in double
// quotes keeps its blanks and reads "" as one quote. False with the reason
// when a quote is not closed or text follows a closing quote.
bool splitFields(std::string_view line, std::vector<std::string>& fields, std::string& reason) {
  fields.clear();
  std::size_t i = 0;
  for (;;) {
    while (i < line.size() && isBlank(line[i])) ++i;
    std::string field;
    if (i < line.size() && line[i] == '"') {
      bool closed = false;
      for (++i; i < line.size(); ++i) {
        if (line[i] != '"') {
          field += line[i];
        } else if (i + 1 < line.size() && line[i + 1] == '"') {
          field += '"';
          ++i;
        } else {
          closed = true;
          ++i;
          break;
        }
      }
      if (!closed) {
        reason = "a quoted field is not closed";
        return false;
      }
      while (i < line.size() && isBlank(line[i])) ++i;
      if (i < line.size() && line[i] != ',') {
        reason = "text follows a closing quote";
        return false;
      }
    } else {
      std::size_t end = line.find(',', i);
      if (end == std::string_view::npos) end = line.size();
      std::size_t last = end;
      while (last > i && isBlank(line[last - 1])) --last;
      field = std::string(line.substr(i, last - i));
      i = end;
    }
    fields.push_back(field);
    if (i >= line.size()) return true;
    ++i;  // the comma
  }
}

// A whole number of digits only, at most `limit` in value (a larger one
// reads as limit + 1); nothing when the text is not such a number.
std::optional<long long> wholeNumber(std::string_view text, long long limit) {
  if (text.empty()) return std::nullopt;
  long long value = 0;
  for (char c : text) {
    if (!isDigit(c)) return std::nullopt;
    value = value * 10 + (c - '0');
    if (value > limit) value = limit + 1;
  }
  return value;
}

struct ParsedRow {
  int index = 0;
  MemoryEntry entry;
};

// One data row; false with the reason it is refused.
bool parseRow(const std::vector<std::string>& fields, ParsedRow& row, std::string& reason) {
  if (fields.size() != kCsvFields) {
    reason = std::to_string(fields.size()) + (fields.size() == 1 ? " field" : " fields") +
             ", a row has 5: " + std::string(kMemoryCsvHeader);
    return false;
  }
  const std::string& channelText = fields[0];
  const std::optional<long long> channel = wholeNumber(channelText, 99);
  if (channelText.size() > 2 || !channel || *channel > 99) {
    reason = "unknown channel " + quoted(channelText) + " (00-99)";
    return false;
  }
  const int number = static_cast<int>(*channel);
  const std::string half = lowerCase(fields[1]);
  if (!half.empty() && half != "rx" && half != "tx") {
    reason = "unknown half " + quoted(fields[1]) + " (rx or tx for channels 90-99)";
    return false;
  }
  if (number < kFirstSplitChannel && !half.empty()) {
    reason = "channel " + twoDigits(number) + " has no halves; half must be empty";
    return false;
  }
  if (number >= kFirstSplitChannel && half.empty()) {
    reason = "channel " + twoDigits(number) + " is a split channel; half must be rx or tx";
    return false;
  }
  const std::string& locked = fields[2];
  if (locked != "0" && locked != "1") {
    reason = "locked must be 1 or 0, not " + quoted(locked);
    return false;
  }
  std::optional<long> frequency;
  const std::string& frequencyText = fields[3];
  if (!frequencyText.empty()) {
    const std::optional<long long> hertz = wholeNumber(frequencyText, kHighestEntryHertz);
    if (!hertz) {
      reason = "frequency " + quoted(frequencyText) + " is not a whole number of hertz";
      return false;
    }
    if (*hertz < kLowestEntryHertz || *hertz > kHighestEntryHertz) {
      reason = "frequency " + printableText(frequencyText) + " Hz is outside 30000-29999999 Hz";
      return false;
    }
    if (*hertz % 10 != 0) {
      reason = "frequency " + std::to_string(*hertz) + " Hz is not in steps of 10 Hz";
      return false;
    }
    frequency = static_cast<long>(*hertz);
  }
  std::string mode(kNoMode);
  if (!fields[4].empty()) {
    mode = upperCase(fields[4]);
    mode.resize(3, ' ');
    if (fields[4].size() > 3 || mode == kNoMode || !modeOfName(mode)) {
      reason = "unknown mode " + quoted(fields[4]) + " (LSB, USB, CW, FM, AM, FSK or empty)";
      return false;
    }
  }
  row.index = memoryIndexOf(number, half == "tx");
  row.entry.frequencyHertz = frequency;
  row.entry.mode = modeOfField(mode).value_or(0);
  row.entry.lockedOut = locked == "1";
  return true;
}

bool isBlankLine(std::string_view line) {
  for (char c : line) {
    if (!isBlank(c)) return false;
  }
  return true;
}

bool isHeader(std::string_view line) {
  std::vector<std::string> fields;
  std::string ignored;
  if (!splitFields(line, fields, ignored)) return false;
  std::string joined;
  for (const std::string& field : fields) {
    if (!joined.empty()) joined += ',';
    joined += lowerCase(field);
  }
  return fields.size() == kCsvFields && joined == kMemoryCsvHeader;
}

}  // namespace

MemoryTable emptyMemoryTable() {
  MemoryTable table;
  for (int index = 0; index < kMemoryEntries; ++index) setEntry(table, index, MemoryEntry{});
  return table;
}

bool memoryTableToCsv(const MemoryTable& table, std::string& csv,
                      std::vector<MemoryProblem>& problems) {
  problems.clear();
  std::string text = std::string(kMemoryCsvHeader) + "\n";
  for (int index = 0; index < kMemoryEntries; ++index) {
    std::string row;
    std::string reason;
    if (rowOfEntry(index, entryAt(table, index), row, reason)) {
      text += row;
    } else {
      problems.push_back(MemoryProblem{index + 1, reason});
    }
  }
  csv = problems.empty() ? text : std::string();
  return problems.empty();
}

bool memoryTableFromCsv(std::string_view csv, MemoryTable& table,
                        std::vector<MemoryProblem>& problems) {
  problems.clear();
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (csv.substr(0, kByteOrderMark.size()) == kByteOrderMark) csv.remove_prefix(3);

  MemoryTable built = emptyMemoryTable();
  std::array<int, kMemoryEntries> givenOnLine{};
  int lineNumber = 0;
  std::size_t start = 0;
  while (start < csv.size() || lineNumber == 0) {
    std::size_t end = csv.find('\n', start);
    if (end == std::string_view::npos) end = csv.size();
    std::string_view line = csv.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    start = end + 1;
    ++lineNumber;

    if (lineNumber == 1) {
      if (!isHeader(line)) {
        std::string message("the first line must be the header ");
        message += kMemoryCsvHeader;
        problems.push_back(MemoryProblem{1, message});
        return false;
      }
      continue;
    }
    if (isBlankLine(line)) continue;
    std::vector<std::string> fields;
    std::string reason;
    ParsedRow row;
    if (!splitFields(line, fields, reason) || !parseRow(fields, row, reason)) {
      problems.push_back(MemoryProblem{lineNumber, reason});
      continue;
    }
    int& first = givenOnLine[static_cast<std::size_t>(row.index)];
    if (first != 0) {
      const int channel = channelOfIndex(row.index);
      const std::string half = channel < kFirstSplitChannel ? ""
                               : isTransmitHalf(row.index)  ? " tx"
                                                            : " rx";
      problems.push_back(MemoryProblem{lineNumber, "channel " + twoDigits(channel) + half +
                                                       " is given twice (first on line " +
                                                       std::to_string(first) + ")"});
      continue;
    }
    first = lineNumber;
    setEntry(built, row.index, row.entry);
  }
  if (!problems.empty()) return false;
  table = built;
  return true;
}

std::string memoryListing(const MemoryTable& table) {
  std::string listing;
  for (int row = 0; row < kListingRows; ++row) {
    std::string line;
    for (int column = 0; column < kListingColumns; ++column) {
      const int index = column * kListingRows + row;
      const MemoryRecordFields f = fieldsOf(index, entryAt(table, index));
      // The short form, as the full memory list shows it: channel, lock
      // mark, frequency, "." for a transmit half, two letters of the mode.
      const std::string text =
          f.channel + f.lockMark + f.frequency + (f.kind == 't' ? "." : " ") + f.mode.substr(0, 2);
      if (column > 0) line += '|';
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

}  // namespace quindle
