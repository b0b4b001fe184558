/*
 * Splits CSV text into records in one forward pass and helps check those records against a header.
 * A reader keeps the position and the line number, and each call to next() continues where the
 * last one stopped. A record that cannot be read carries its problem in the result instead of
 * stopping the caller, so rowProblem can report it later. The functions further down work on
 * finished records and need the same separator the text was split with.
 */
#include "mry_tool/csv_records.h"

#include "platform/ascii_text.h"

namespace quindle {
namespace {

// The field readers stop on the separator or line end without consuming it. next() alone steps
// over that character, and so decides between another field and the end of the record. Line
// numbers stay right only if every consumed line end, quoted ones included, adds to line_.
class RecordReader {
 public:
  RecordReader(std::string_view text, char separator) : text_(text), separator_(separator) {}

  bool atEnd() const { return unclosed_ || i_ >= text_.size(); }

  CsvRecord next() {
    CsvRecord record;
    record.line = line_;
    for (;;) {
      skipBlanks();
      std::string field;
      const bool quoted = i_ < text_.size() && text_[i_] == '"';
      if (quoted ? !readQuoted(field, record.problem) : !readPlain(field)) {
        record.fields.push_back(field);
        // Resumes at the next line after text behind a closing quote, so one bad row does not
        // spoil the following rows.
        if (!atEnd()) skipRestOfLine();
        return record;
      }
      record.fields.push_back(field);
      // Tested only after a field is stored, so "a," at the end of the text gives two fields, the
      // second one empty.
      if (atEnd()) return record;
      const char c = text_[i_++];
      if (c == '\n') {
        ++line_;
        return record;
      }
      // c is the separator: another field follows.
    }
  }

 private:
  // With tab as separator a tab must not count as blank, or skipBlanks would swallow empty fields
  // and shift the later ones to the left.
  bool isBlank(char c) const { return (c == ' ' || c == '\t') && c != separator_; }

  void skipBlanks() {
    while (i_ < text_.size() && isBlank(text_[i_])) ++i_;
  }

  void skipRestOfLine() {
    while (i_ < text_.size() && text_[i_] != '\n') ++i_;
    if (i_ < text_.size()) {
      ++i_;
      ++line_;
    }
  }

  // A field up to the separator or the line end, without the blanks around
  // it and the CR of a CR LF. Stops before the separator or line end.
  bool readPlain(std::string& field) {
    const std::size_t start = i_;
    while (i_ < text_.size() && text_[i_] != separator_ && text_[i_] != '\n') ++i_;
    std::size_t last = i_;
    // The CR goes first, since it is no blank and would shield the blanks before it: "USB \r\n"
    // becomes "USB". A CR elsewhere in the field stays.
    if (last > start && text_[last - 1] == '\r' && (last == text_.size() || text_[last] == '\n')) {
      --last;
    }
    while (last > start && isBlank(text_[last - 1])) --last;
    field = std::string(text_.substr(start, last - start));
    return true;
  }

  // A field in double quotes; stops before the separator or line end that
  // follows it. False with the problem when the quote is not closed or text
  // follows the closing quote.
  bool readQuoted(std::string& field, std::string& problem) {
    // Steps over the opening quote first. A doubled quote adds one quote and skips its partner, so
    // "a""b" in quotes reads as a"b.
    for (++i_; i_ < text_.size(); ++i_) {
      const char c = text_[i_];
      if (c != '"') {
        if (c == '\n') ++line_;
        field += c;
      } else if (i_ + 1 < text_.size() && text_[i_ + 1] == '"') {
        field += '"';
        ++i_;
      } else {
        ++i_;
        skipBlanks();
        // Without this step the CR of a CR LF would be taken for text after the closing quote.
        if (i_ < text_.size() && text_[i_] == '\r' &&
            (i_ + 1 == text_.size() || text_[i_ + 1] == '\n')) {
          ++i_;
        }
        if (i_ < text_.size() && text_[i_] != separator_ && text_[i_] != '\n') {
          problem = "text follows a closing quote";
          return false;
        }
        return true;
      }
    }
    problem = "a quoted field is not closed";
    unclosed_ = true;  // the rest of the text is inside the quote
    return false;
  }

  std::string_view text_;
  char separator_;
  std::size_t i_ = 0;
  int line_ = 1;
  bool unclosed_ = false;
};

bool allEmpty(const CsvRecord& record) {
  for (const std::string& field : record.fields) {
    if (!field.empty()) return false;
  }
  // A record with a problem is kept even when its fields are empty, so the problem is not lost.
  return record.problem.empty();
}

}  // namespace

std::string_view withoutByteOrderMark(std::string_view text) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
    text.remove_prefix(kByteOrderMark.size());
  }
  return text;
}

std::vector<CsvRecord> csvRecords(std::string_view text, char separator) {
  std::vector<CsvRecord> records;
  RecordReader reader(text, separator);
  while (!reader.atEnd()) {
    CsvRecord record = reader.next();
    if (!allEmpty(record)) records.push_back(std::move(record));
  }
  return records;
}

CsvRecord firstCsvRecord(std::string_view text, char separator) {
  RecordReader reader(text, separator);
  return reader.next();
}

int columnOf(const CsvRecord& header, std::string_view name) {
  const std::string wanted = asciiLower(name);
  for (std::size_t i = 0; i < header.fields.size(); ++i) {
    if (asciiLower(header.fields[i]) == wanted) return static_cast<int>(i);
  }
  return -1;
}

// columnOf gives the first match, so a field whose own index differs from it is a repeat: for
// "Mode,mode" index 1 finds 0, and "mode" is returned as spelled there.
std::string repeatedColumn(const CsvRecord& header) {
  for (std::size_t i = 0; i < header.fields.size(); ++i) {
    if (header.fields[i].empty()) continue;
    if (columnOf(header, header.fields[i]) != static_cast<int>(i)) return header.fields[i];
  }
  return std::string();
}

std::string fitToHeader(CsvRecord& row, std::size_t headerFields, char separator) {
  const std::size_t count = row.fields.size();
  if (separator == '\t' && count < headerFields) row.fields.resize(headerFields);
  if (row.fields.size() == headerFields) return std::string();
  std::string problem = std::to_string(count) + (count == 1 ? " field" : " fields") +
                        " where the header has " + std::to_string(headerFields);
  // A header of three fields split at ',' and the row "7;14;USB" give one field holding ';', so
  // the message names both separators.
  if (count == 1) {
    for (char other : {',', ';', '\t'}) {
      if (other != separator && row.fields[0].find(other) != std::string::npos) {
        return problem + " (this line is separated by " + separatorName(other) +
               ", the header by " + separatorName(separator) + ")";
      }
    }
  }
  return problem;
}

std::string rowProblem(CsvRecord& row, const CsvRecord& header, char separator) {
  // Comes before the count, because an unreadable row has incomplete fields and a count message
  // would hide the real cause.
  if (!row.problem.empty()) return row.problem;
  return fitToHeader(row, header.fields.size(), separator);
}

bool isCommentRecord(const CsvRecord& record) {
  return !record.fields.empty() && !record.fields[0].empty() && record.fields[0][0] == '#';
}

std::string separatorName(char separator) {
  if (separator == '\t') return "a tab";
  return std::string("'") + separator + "'";
}

}  // namespace quindle
