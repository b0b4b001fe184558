// CSV text split into records as spreadsheets write it: fields separated by
// a comma, a semicolon or a tab; LF or CR LF line ends; fields in double
// quotes that hold separators, line ends and doubled quotes; blanks around a
// field not in quotes dropped.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quindle {

struct CsvRecord {
  int line = 0;  // the line it starts on, from 1
  std::vector<std::string> fields;
  std::string problem;  // why it could not be read; its fields are then incomplete
};

// `text` without a leading UTF-8 byte order mark.
std::string_view withoutByteOrderMark(std::string_view text);

// The records of `text`. A record that holds only empty fields (a blank line,
// a spreadsheet row left empty) is left out. A quote that is never closed
// ends the reading with a record that has the problem.
std::vector<CsvRecord> csvRecords(std::string_view text, char separator);

// The first record of `text` alone (its header), read the same way.
CsvRecord firstCsvRecord(std::string_view text, char separator);

// The field of the header named `name` in any letter case, or -1.
int columnOf(const CsvRecord& header, std::string_view name);
// The first non-empty name that the header gives twice, in any letter case;
// empty when there is none.
std::string repeatedColumn(const CsvRecord& header);
// Why a row with another number of fields than the header is refused, or
// empty when the numbers agree. A row of one field that holds another
// separator than the header's is told so. In a file separated by tabs a row
// may leave out empty fields at its end, as some spreadsheets write it: they
// are put back.
std::string fitToHeader(CsvRecord& row, std::size_t headerFields, char separator);
// Why a data row cannot be read against its header: its own problem (a quote
// not closed, text after one) or another number of fields; empty when it
// can, after fitting it to the header as fitToHeader does.
std::string rowProblem(CsvRecord& row, const CsvRecord& header, char separator);
// A comment record, left out by the readers: its first field begins with "#".
bool isCommentRecord(const CsvRecord& record);

// The separator's name in a message: "','", "';'" or "a tab".
std::string separatorName(char separator);

}  // namespace quindle
