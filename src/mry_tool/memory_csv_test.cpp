/*
 * Checks the passage between memory files and CSV in both directions by comparing exact bytes,
 * rows and message texts. A memory file here is 1870 bytes, 110 records of 17 bytes each, so a
 * record begins at its index times 17. The helpers form a chain: fileWith builds file bytes,
 * loaded turns them into a table, exported carries the table on to CSV, and csvchecks::imported
 * takes CSV back to file bytes, or to a text beginning with the refusal. Indexes and channels
 * agree up to 89; from 90 on, each channel takes two records, receive before transmit, so 95 tx is
 * 90 + 2 * 5 + 1 = 101. The tests share no changing state, just the constant kEveryKind.
 */
#include "mry_tool/memory_csv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kit/radio_world.h"
#include "kit/scratch_directory.h"
#include "memfiles/memory_table.h"
#include "mry_tool/chirp_csv.h"
#include "mry_tool/csv_import_checks.h"
#include "mry_tool/csv_records.h"

namespace quindle {
namespace {

using csvchecks::imported;

// Binary mode keeps the bytes as stored, since records are found by offset. A file that cannot be
// opened gives an empty string and no failure here; the caller's size checks have to catch it.
std::string sampleFile(const std::string& name) {
  std::ifstream in(std::string(QUINDLE_SOURCE_DIR) + "/sim/samples/" + name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// An empty memory file with some records replaced, by memory index.
std::string fileWith(const std::vector<std::pair<int, std::string>>& records) {
  // Records that are not replaced stay empty entries, so a test names just the indexes it cares
  // about.
  std::string file = testkit::emptyMemoryFile();
  for (const auto& [index, record] : records) {
    // A record of another length would shift all records after it, and the test would then fail at
    // places unrelated to the mistake.
    EXPECT_EQ(record.size(), 17u) << record;
    // Index 90, for example, starts at byte 1530.
    file.replace(static_cast<std::size_t>(index) * 17, 17, record);
  }
  return file;
}

// Every kind of entry: each mode, the ends of the frequency range, locked and
// unlocked, empty entries with and without a lock mark, a frequency without
// a mode, and both halves of split channels.
const std::vector<std::pair<int, std::string>> kEveryKind = {
    {0, "00f 14.074.00 USB"},   {1, "01f. 7.030.00 CW "},  {2, "02f  0.030.00 LSB"},
    {3, "03f 29.999.99 FM "},   {4, "04f  3.700.00 AM "},  {5, "05f 14.080.00 FSK"},
    {6, "06f. 0.000.00    "},   {7, "07f 10.000.00    "},  {89, "89f 28.000.01 USB"},
    {90, "90r 14.195.00 USB"},  {91, "90t.14.225.00 USB"}, {108, "99r  0.000.00    "},
    {109, "99t 21.300.00 CW "},
};

// Goes through a real file because loadMemoryTable takes a path. The check is EXPECT_TRUE, since
// an ASSERT cannot be used in a function that returns a value; after a failed load the test goes
// on with whatever the table holds.
MemoryTable loaded(const std::string& file) {
  testkit::ScratchDirectory directory;
  directory.write("FILE.MRY", file);
  MemoryTable table;
  EXPECT_TRUE(loadMemoryTable(table, directory.file("FILE.MRY")));
  return table;
}

// For tables that must export without a refusal; the first reason is printed if one does not.
// Tests that expect a refusal or want the notes call memoryTableToCsv themselves.
std::string exported(const std::string& file) {
  std::string csv;
  std::vector<MemoryProblem> problems;
  EXPECT_TRUE(memoryTableToCsv(loaded(file), csv, problems))
      << (problems.empty() ? "" : problems[0].reason);
  return csv;
}

// Finds a row by counting lines, which works because a successful export writes one line for each
// index in order. Index -1 gives the header: the loop then reads one line, while index 0 reads two
// and keeps the second.
std::string rowOf(const std::string& csv, int index) {
  std::istringstream lines(csv);
  std::string line;
  for (int i = 0; i <= index + 1 && std::getline(lines, line); ++i) {
  }
  return line;
}

TEST(MemoryCsv, ExportsEveryKindOfEntryAsRowsInFileOrder) {
  const std::string csv = exported(fileWith(kEveryKind));
  EXPECT_EQ(rowOf(csv, -1), "channel,half,locked,frequency_hz,mode");
  // Indexes 8 and 107 are absent from kEveryKind and show how an untouched record exports. Index
  // 107 is 90 + 2 * 8 + 1, the transmit half of channel 98. Hertz come from the display form:
  // 14.074.00 becomes 14074000, its last two digits counting tens of hertz.
  const std::pair<int, const char*> rows[] = {
      {0, "00,,0,14074000,USB"},
      {1, "01,,1,7030000,CW"},
      {2, "02,,0,30000,LSB"},
      {3, "03,,0,29999990,FM"},
      {4, "04,,0,3700000,AM"},
      {5, "05,,0,14080000,FSK"},
      {6, "06,,1,,"},
      {7, "07,,0,10000000,"},
      {8, "08,,0,,"},
      {90, "90,rx,0,14195000,USB"},
      {91, "90,tx,1,14225000,USB"},
      {107, "98,tx,0,,"},
      {108, "99,rx,0,,"},
      {109, "99,tx,0,21300000,CW"},
  };
  for (const auto& [index, row] : rows) EXPECT_EQ(rowOf(csv, index), row) << index;
  // Each line ends with a line feed, the last one too, so the count equals the number of lines.
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 111) << "a header and 110 rows";
}

TEST(MemoryCsv, ExportThenImportGivesBackEveryFileTheProgramWritesByteForByte) {
  // A file the program saved from a table it loaded writes the spare byte as
  // a blank, whatever the file it came from held there.
  std::string spareFilled = fileWith(kEveryKind);
  // Byte 13 of a record lies between the frequency in bytes 4 to 12 and the mode in bytes 14 to
  // 16.
  for (std::size_t record = 0; record < 110; ++record) spareFilled[record * 17 + 13] = '#';
  testkit::ScratchDirectory directory;
  MemoryTable saved = loaded(spareFilled);
  std::string reason;
  // The saved file, not spareFilled itself, goes into the round trip: CSV has no column for the
  // spare byte, so a '#' there could not come back.
  ASSERT_TRUE(writeMemoryFile(saved, directory.file("SAVED.MRY"), reason)) << reason;

  const std::pair<const char*, std::string> files[] = {
      {"every kind of entry", fileWith(kEveryKind)},
      {"the demo's sample", sampleFile("DEMO.MRY")},
      {"all empty", testkit::emptyMemoryFile()},
      {"saved by the program", directory.read("SAVED.MRY")},
  };
  for (const auto& [name, file] : files) {
    SCOPED_TRACE(name);
    // Stops a missing or cut-off input before the comparison, where its failure would be harder to
    // read.
    ASSERT_EQ(file.size(), 1870u);
    // Compares whole files, so a change in one record's padding, lock mark or mode name is enough
    // to fail.
    EXPECT_EQ(imported(exported(file)), file);
  }
}

TEST(MemoryCsv, ImportTakesRowsInAnyOrderAndWhatSpreadsheetsWrite) {
  const std::string header = "channel,half,locked,frequency_hz,mode\n";
  // One CSV text that must be accepted, and the one record checked in the result. `index` is the
  // place in the memory file, not the channel: the row for 95 tx is looked up at 101.
  struct Accepted {
    const char* name;
    std::string csv;
    int index;
    const char* record;
  };
  // The separator cases depend on the reader trying comma, semicolon and tab in turn. With
  // "channel;half;..." the comma attempt sees a single unknown name and moves on to the semicolon.
  // A tab row may lack its empty last cells, as channel 44 does here, whereas a comma row of four
  // fields is refused in the test of bad rows. In the CHIRP case, Location 96 with a split duplex
  // fills two records, and index 103 is the transmit half, whose frequency comes from the Offset
  // column.
  const Accepted cases[] = {
      {"one-digit channel, lower-case mode", header + "5,,1,7030000,cw\n", 5, "05f. 7.030.00 CW "},
      {"quoted fields", header + "\"95\",\"TX\",\"0\",\"14225000\",\"USB\"\n", 101,
       "95t 14.225.00 USB"},
      {"blanks around fields", header + " 95 , rx , 0 , 14195000 , usb \n", 100,
       "95r 14.195.00 USB"},
      {"CR LF, byte order mark, blank lines",
       "\xEF\xBB\xBF" + std::string("channel,half,locked,frequency_hz,mode\r\n\r\n"
                                    "41,,0,7040000,FSK\r\n"),
       41, "41f  7.040.00 FSK"},
      {"header in capitals, no line end at the end",
       "Channel,Half,Locked,Frequency_Hz,Mode\n00,,0,5000000,USB", 0, "00f  5.000.00 USB"},
      {"columns in another order", "MODE,frequency_hz,Channel,locked,half\nLSB,7100000,12,1,\n", 12,
       "12f. 7.100.00 LSB"},
      {"RTTY is the set's FSK", header + "07,,0,14080000,RTTY\n", 7, "07f 14.080.00 FSK"},
      {"an empty lock cell is not locked", header + "07,,,14080000,rtty\n", 7, "07f 14.080.00 FSK"},
      {"a lock mark on an empty entry", header + "06,,1,,\n", 6, "06f. 0.000.00    "},
      {"separated by semicolons",
       "channel;half;locked;frequency_hz;mode\r\n90;rx;1;14195000;USB\r\n", 90,
       "90r.14.195.00 USB"},
      {"separated by tabs", "channel\thalf\tlocked\tfrequency_hz\tmode\n90\ttx\t\t14225000\tUSB\n",
       91, "90t 14.225.00 USB"},
      {"tabs with empty cells at the end",
       "channel\thalf\tlocked\tfrequency_hz\tmode\n03\t\t\t\t\n", 3, "03f  0.000.00    "},
      {"tabs, empty cells at the end left out",
       "channel\thalf\tlocked\tfrequency_hz\tmode\n44\t\t\t7040000\n", 44, "44f  7.040.00    "},
      {"a column of notes, quoted across lines",
       header.substr(0, header.size() - 1) + ",notes\n11,,0,3573000,USB,\"FT8, 80 m\nevenings\"\n"
                                             "12,,0,7074000,USB,\n",
       12, "12f  7.074.00 USB"},
      {"rows a spreadsheet left empty, comments",
       header + ",,,,\n# 20 m\n , , , , \n20,,0,14074000,USB\n", 20, "20f 14.074.00 USB"},
      {"rows out of order", header + "99,tx,0,21300000,CW\n00,,0,5000000,AM\n99,rx,0,,\n", 109,
       "99t 21.300.00 CW "},
      {"left out is empty", header + "00,,0,5000000,AM\n", 1, "01f  0.000.00    "},
      {"left-out transmit half is empty", header + "95,rx,0,28495000,USB\n", 101,
       "95t  0.000.00    "},
      // "Quote all text cells": the header and the texts in quotes, numbers bare.
      {"text cells quoted, semicolons",
       "\"channel\";\"half\";\"locked\";\"frequency_hz\";\"mode\"\n\"00\";\"\";0;14074000;"
       "\"USB\"\n",
       0, "00f 14.074.00 USB"},
      {"tabs, an empty cell without quotes",
       "\"channel\"\t\"half\"\t\"locked\"\t\"frequency_hz\"\t\"mode\"\r\n"
       "\"90\"\t\"RX\"\t\t7100000\t\"lsb\"\r\n",
       90, "90r  7.100.00 LSB"},
      {"a column of notes holding the separator and doubled quotes",
       "\"mode\";\"notes\";\"channel\";\"half\";\"locked\";\"frequency_hz\"\n"
       "\"CW\";\"the \"\"QRP\"\"; spot\";\"31\";\"\";1;7030000\n",
       31, "31f. 7.030.00 CW "},
      {"CHIRP's header quoted, a decimal comma",
       "\"Location\";\"Name\";\"Frequency\";\"Duplex\";\"Offset\";\"Mode\"\n"
       "96;\"DX \"\"window\"\"\";\"21,295000\";\"split\";\"21,320000\";\"USB\"\n",
       103, "96t 21.320.00 USB"},
  };
  for (const Accepted& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = imported(c.csv);
    // On a refusal the returned text is the reason, so it is printed here; stopping also keeps
    // substr below from being asked for an offset past the end.
    ASSERT_EQ(file.size(), 1870u) << file;
    EXPECT_EQ(file.substr(static_cast<std::size_t>(c.index) * 17, 17), c.record);
  }
  // No rows is not an error here. The refusal of a file that leaves nothing to import applies when
  // rows were skipped, and this call collects no skipped rows.
  EXPECT_EQ(imported(header), testkit::emptyMemoryFile()) << "a header alone: all empty";
}

// The fields joined by the separator, each in double quotes when `quoted`
// (a quote inside doubled), as a spreadsheet saves a row.
std::string csvLine(const std::vector<std::string>& fields, char separator, bool quoted) {
  std::string line;
  for (const std::string& field : fields) {
    // The separator goes in once the line has some text, so an unquoted row must not begin with an
    // empty field. The rows passed in begin with a column name, 95 or 17.
    if (!line.empty()) line += separator;
    if (!quoted) {
      line += field;
      continue;
    }
    line += '"';
    // Both branches are strings so that the conditional has one type. Say "hi" comes out as "Say
    // ""hi""" with its outer quotes.
    for (char c : field) line += c == '"' ? std::string("\"\"") : std::string(1, c);
    line += '"';
  }
  return line + "\r\n";
}

// Splits at each comma and knows nothing of quotes, which is enough for the two header constants
// given to it. The vector starts with one empty field, so a trailing comma yields an empty last
// field.
std::vector<std::string> fieldsOf(std::string_view line) {
  std::vector<std::string> fields(1);
  for (char c : line) {
    if (c == ',') {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

TEST(MemoryCsv, ImportKnowsTheHeaderWhateverTheQuotingAndTheSeparator) {
  // Our own columns and CHIRP's newest, with a row holding a channel of each.
  const std::vector<std::string> ownHeader = fieldsOf(kMemoryCsvHeader);
  const std::vector<std::string> ownRow = {"95", "tx", "1", "14225000", "usb"};
  const std::vector<std::string> chirpHeader = fieldsOf(kChirpCsvHeader);
  // Sized from the header so that both lines have the same number of fields; positions not set
  // below stay empty. The numbered positions follow kChirpCsvHeader and must move with it if its
  // columns change.
  std::vector<std::string> chirpRow(chirpHeader.size());
  chirpRow[0] = "17";          // Location
  chirpRow[1] = "Say \"hi\"";  // Name
  chirpRow[2] = "24.915000";   // Frequency
  chirpRow[12] = "USB";        // Mode
  chirpRow[14] = "S";          // Skip
  // Six combinations for each header. With semicolons or tabs the comma attempt has to fail first:
  // a quoted header stops at text after a closing quote, an unquoted one reads as a single long
  // name. The Name cell tests quotes as well, since unquoted it has them in mid-field and quoted
  // it has them doubled.
  for (char separator : {',', ';', '\t'}) {
    for (bool quoted : {false, true}) {
      SCOPED_TRACE(separatorName(separator) + (quoted ? ", quoted" : ""));
      const std::string own =
          imported(csvLine(ownHeader, separator, quoted) + csvLine(ownRow, separator, quoted));
      ASSERT_EQ(own.size(), 1870u) << own;
      // Index 101 is 95 tx, and the dot after the kind letter is the lock mark from the "1" cell.
      EXPECT_EQ(own.substr(101 * 17, 17), "95t.14.225.00 USB");
      const std::string chirp =
          imported(csvLine(chirpHeader, separator, quoted) + csvLine(chirpRow, separator, quoted));
      ASSERT_EQ(chirp.size(), 1870u) << chirp;
      // Here the lock mark comes from the "S" in the Skip column.
      EXPECT_EQ(chirp.substr(17 * 17, 17), "17f.24.915.00 USB");
    }
  }
}

TEST(MemoryCsv, ImportSaysOnceWhichColumnsItLeftOut) {
  std::vector<std::string> notes;
  // The header ends in a comma, which makes a nameless seventh column; ownColumns passes over it
  // without a note. Notes are taken from the header and not from the rows, so two rows with text
  // under "notes" still give one note.
  const std::string file = imported(
      "channel,half,locked,frequency_hz,mode,notes,\n11,,0,3573000,USB,FT8,\n12,,0,,,x,\n", &notes);
  ASSERT_EQ(file.size(), 1870u) << file;
  EXPECT_EQ(notes, std::vector<std::string>{"column 'notes' left out"});
}

// Each text starts with the number of the physical line, so comments and blank lines above a row
// count. Many of the expected texts are just the beginning of the full message.
TEST(MemoryCsv, ImportRefusesBadRowsWithTheirLineNumbersAndReasons) {
  const std::string header = "channel,half,locked,frequency_hz,mode\n";
  // Some cases guard less visible steps. The 23-digit frequency is held at one above the limit
  // while it is read, so it is reported as out of range and does not overflow. "05" and "5" meet
  // at the same index and count as one channel given twice. An unclosed quote in the header fails
  // under all three separators and so ends in the general header message, whereas in a data row it
  // is named as such.
  const csvchecks::Refused cases[] = {
      {"", "line 1: the first line must be the header channel,half,locked,frequency_hz,mode"},
      {"channel,half,locked,frequency,mode\n",
       "line 1: the header lacks frequency_hz (its columns are "
       "channel,half,locked,frequency_hz,mode, in any order)"},
      {"channel,Mode,locked,frequency_hz\n", "line 1: the header lacks half"},
      {"channel,half,locked,frequency_hz,mode,MODE\n",
       "line 1: the header names the column 'MODE' twice"},
      {"00,,0,14074000,USB\n", "line 1: the first line must be the header"},
      {"channel|half|locked|frequency_hz|mode\n", "line 1: the first line must be the header"},
      {"# made by hand\nchannel,half\n", "line 2: the header lacks locked, frequency_hz, mode"},
      {header + "00,,0,14074000\n", "line 2: 4 fields where the header has 5"},
      {header + "00,,0,14074000,USB,\n", "line 2: 6 fields where the header has 5"},
      {header + "00;;0;14074000;USB\n",
       "line 2: 1 field where the header has 5 (this line is separated by ';', the header by ',')"},
      {"channel;half;locked;frequency_hz;mode\n00\t\t0\t14074000\tUSB\n",
       "line 2: 1 field where the header has 5 (this line is separated by a tab, the header by "
       "';')"},
      {header + "100,,0,,\n", "line 2: unknown channel '100' (00-99)"},
      {header + "ab,,0,,\n", "line 2: unknown channel 'ab'"},
      {header + "-1,,0,,\n", "line 2: unknown channel '-1'"},
      {header + ",,0,,\n", "line 2: unknown channel ''"},
      {header + "05,rx,0,,\n", "line 2: channel 05 has no halves; half must be empty"},
      {header + "95,,0,,\n", "line 2: channel 95 is a split channel; half must be rx or tx"},
      {header + "95,up,0,,\n", "line 2: unknown half 'up'"},
      {header + "05,,yes,,\n", "line 2: locked must be 1, 0 or empty, not 'yes'"},
      {header + "05,,0,,USB\n",
       "line 2: mode USB without a frequency; give frequency_hz or leave mode empty"},
      {header + "95,tx,,,rtty\n", "line 2: mode FSK without a frequency"},
      {header + "05,,0,29999,\n", "line 2: frequency 29999 Hz is outside 30000-29999999 Hz"},
      {header + "05,,0,30000000,\n", "line 2: frequency 30000000 Hz is outside"},
      {header + "05,,0,0,\n", "line 2: frequency 0 Hz is outside"},
      {header + "05,,0,99999999999999999999999,\n", "line 2: frequency 999"},
      {header + "05,,0,14074005,\n", "line 2: frequency 14074005 Hz is not in steps of 10 Hz"},
      {header + "05,,0,14.074,\n", "line 2: frequency '14.074' is not a whole number of hertz"},
      {header + "05,,0,-14074000,\n", "line 2: frequency '-14074000' is not a whole number"},
      {header + "05,,0,,SSB\n",
       "line 2: unknown mode 'SSB' (LSB, USB, CW, FM, AM, FSK or RTTY, or empty)"},
      {header + "05,,0,,C\n", "line 2: unknown mode 'C'"},
      {header + "05,,0,,USBX\n", "line 2: unknown mode 'USBX'"},
      {header + "05,,0,,\n5,,1,7000000,CW\n",
       "line 3: channel 05 is given twice (first on line 2)"},
      {header + "95,rx,0,,\n95,tx,0,,\n95,RX,0,,\n",
       "line 4: channel 95 rx is given twice (first on line 2)"},
      {header + "\"05,,0,,\n00,,0,,\n", "line 2: a quoted field is not closed"},
      {header + "\"05\"x,,0,,\n", "line 2: text follows a closing quote"},
      {header + "05,,0,14074000,\"US\"\"B\"\n", "line 2: unknown mode 'US\"B'"},
      {"\"channel\";\"half\n", "line 1: the first line must be the header"},
      {"# notes\n\"channel\" \"half\"\n", "line 2: the first line must be the header"},
      {header + "05,,0,,\x1b[2J\n", "line 2: unknown mode '?[2J'"},
      {"channel,half,locked,frequency_hz,mode\r\n00,,0,,\r\n\r\n05,,0,,XX\r\n",
       "line 4: unknown mode 'XX'"},
  };
  csvchecks::expectRefused(cases);
}

TEST(MemoryCsv, SkippingLeavesOutRowsTheSetCannotHoldButNotBrokenOnes) {
  const std::string csv = std::string(kMemoryCsvHeader) +
                          "\n00,,0,14074000,USB\n01,,0,145500000,FM\n02,,0,7030005,CW\n"
                          "03,,0,7030000,DV\n04,,1,,\n";
  std::vector<MemoryProblem> skipped;
  const std::string file = imported(csv, nullptr, &skipped);
  ASSERT_EQ(file.size(), 1870u) << file;
  EXPECT_EQ(file.substr(0, 17), "00f 14.074.00 USB");
  EXPECT_EQ(file.substr(4 * 17, 17), "04f. 0.000.00    ");
  // Records 1 to 3 belong to the skipped rows and must be exactly as in an empty file, with
  // nothing kept from the cells that were readable.
  EXPECT_EQ(file.substr(17, 3 * 17), testkit::emptyMemoryFile().substr(17, 3 * 17));
  EXPECT_EQ(skipped, (std::vector<MemoryProblem>{
                         {3, "frequency 145500000 Hz is outside 30000-29999999 Hz"},
                         {4, "frequency 7030005 Hz is not in steps of 10 Hz"},
                         {5, "unknown mode 'DV' (LSB, USB, CW, FM, AM, FSK or RTTY, or empty)"},
                     }));

  // Two rows also have a frequency out of range. parseRow checks channel and lock first and
  // returns there, so these rows are refused as broken and cannot slip through as skipped. A
  // channel given twice is refused too, since skipping covers just what the set cannot hold.
  const std::pair<const char*, const char*> broken[] = {
      {"05,,0,14.074,USB\n", "line 7: frequency '14.074' is not a whole number of hertz"},
      {"100,,0,145500000,FM\n", "line 7: unknown channel '100' (00-99)"},
      {"05,,yes,145500000,FM\n", "line 7: locked must be 1, 0 or empty"},
      {"05,,0,,USB\n", "line 7: mode USB without a frequency"},
      {"00,,0,3573000,USB\n", "line 7: channel 00 is given twice (first on line 2)"},
  };
  for (const auto& [row, problem] : broken) {
    SCOPED_TRACE(row);
    const std::string result = imported(csv + row, nullptr, &skipped);
    EXPECT_EQ(result.substr(0, std::string(problem).size()), problem) << result;
  }
}

TEST(MemoryCsv, ImportListsEveryBadLineAndLeavesTheTableAsItWas) {
  const std::string csv =
      "channel,half,locked,frequency_hz,mode\n"
      "00,,0,5000000,AM\n"
      "01,,2,,\n"
      "02,,0,15000000,AM\n"
      "03,,0,,SSB\n";
  // Starts from a filled table, because an empty one could not show whether a failed import had
  // cleared it.
  MemoryTable table = loaded(sampleFile("DEMO.MRY"));
  const std::string before = memoryFileContents(table);
  std::vector<MemoryProblem> problems;
  EXPECT_FALSE(memoryTableFromCsv(csv, table, problems));
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_EQ(problems[0].number, 3);
  EXPECT_EQ(problems[1].number, 5);
  // Holds because rows go into a separate table that is copied over `table` after a read without
  // problems.
  EXPECT_EQ(memoryFileContents(table), before);
}

TEST(MemoryCsv, ExportRefusesRecordsThatARowCannotGiveBack) {
  // A single faulty record at `index` in an otherwise empty file, so the export must report
  // exactly one problem.
  struct Refused {
    int index;
    const char* record;
    const char* reason;  // its start
  };
  // The two records with the wrong channel or kind are well formed in themselves. They are refused
  // because a CSV row takes both from its place, and importing it would give 06f or 90r instead.
  const Refused cases[] = {
      {6, "06f 14.07x.00 USB", "frequency '14.07x.00' is not in the form MM.KKK.HH"},
      {6, "06f 14-074-00 USB", "frequency '14-074-00' is not in the form"},
      {6, "06f  0.020.00 USB", "frequency 20000 Hz is outside 30000-29999999 Hz"},
      {6, "06f 14.074.00 SSB", "mode 'SSB' is not one of LSB, USB, CW, FM, AM, FSK"},
      {6, "06f 14.074.00 usb", "mode 'usb' is not one of"},
      {6, "06f*14.074.00 USB", "lock mark '*' is neither '.' nor a blank"},
      {6, "07f 14.074.00 USB", "holds '07f' where channel and kind '06f' belong"},
      {90, "90t 14.074.00 USB", "holds '90t' where channel and kind '90r' belong"},
      {6, "06f 14.074.00 \x1b[m", "mode '?[m' is not one of"},
  };
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.record);
    // Text from before the call must be gone after a refusal, so that a caller cannot mistake it
    // for a result.
    std::string csv = "left over";
    std::vector<MemoryProblem> problems;
    EXPECT_FALSE(memoryTableToCsv(loaded(fileWith({{c.index, c.record}})), csv, problems));
    EXPECT_EQ(csv, "");
    ASSERT_EQ(problems.size(), 1u);
    // Records are numbered from 1, so index 6 is reported as 7.
    EXPECT_EQ(problems[0].number, c.index + 1);
    EXPECT_EQ(problems[0].reason.substr(0, std::string(c.reason).size()), c.reason)
        << problems[0].reason;
  }
}

TEST(MemoryCsv, AModeWithoutAFrequencyExportsAsTheEmptyEntryItIsWithANote) {
  // The transceiver gets such an entry as an empty channel; a row with the
  // mode would not be read back.
  const std::pair<int, const char*> cases[][2] = {
      {{12, "12f.          LSB"}, {12, "12,,1,,"}},
      {{8, "08f  0.000.00 USB"}, {8, "08,,0,,"}},
      {{101, "95t  0.000.00 CW "}, {101, "95,tx,0,,"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c[0].second);
    std::string csv;
    std::vector<MemoryProblem> problems;
    std::vector<std::string> notes;
    ASSERT_TRUE(memoryTableToCsv(loaded(fileWith({c[0]})), csv, problems, &notes));
    EXPECT_EQ(rowOf(csv, c[1].first), c[1].second);
    // One note and no more: memoryTableToCsv looks for other remarks on a record just when this
    // one does not apply.
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(notes[0].find("record " + std::to_string(c[0].first + 1) + " (channel "),
              std::string::npos)
        << notes[0];
    EXPECT_NE(notes[0].find("but no frequency; written as an empty entry"), std::string::npos);
  }
}

TEST(MemoryCsv, ListingShowsTheShortFormsInFiveColumnsOfTwentyTwo) {
  std::string file = sampleFile("DEMO.MRY");
  // Puts an escape byte into the mode of channel 09. The listing shows two characters of the mode,
  // so "?]" is expected and the final 0 is cut off.
  file.replace(9 * 17, 17, "09f  7.000.00 \x1b]0");
  const std::string listing = memoryListing(loaded(file));
  std::vector<std::string> lines;
  std::istringstream in(listing);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 22u);
  // Neighbours in a line are 22 indexes apart: 0, 22, 44, 66 and 88. An entry takes 15 characters,
  // and blanks are trimmed at the end of the line but kept before a "|".
  EXPECT_EQ(lines[0],
            "00  5.000.00 AM|22 14.300.00 US|44  0.000.00   |66  0.000.00   |88  0.000.00");
  // The last entry is index 91, 90 tx: the dot after its frequency marks the transmit half, while
  // the dot after 03 is a lock mark.
  EXPECT_EQ(lines[3],
            "03.20.000.00 AM|25 29.600.00 FM|47  0.000.00   |69  0.000.00   |90 14.225.00.US");
  EXPECT_EQ(lines[9].substr(0, 16), "09  7.000.00 ?]|") << "no control bytes reach the terminal";
  // Index 109 has no mode, so the transmit dot ends the line and trimming stops there.
  EXPECT_EQ(lines[21],
            "21  7.200.00 LS|43  0.000.00   |65  0.000.00   |87  0.000.00   |99  0.000.00.");
}

}  // namespace
}  // namespace quindle
