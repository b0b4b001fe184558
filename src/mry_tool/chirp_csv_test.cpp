/*
 * Checks the CHIRP import and export against whole memory files in the set's text form. An import
 * case gives CSV text to the shared csvchecks helpers and compares single records of the resulting
 * file, or the refusal text that comes back in its place. An export case lays records over an
 * empty memory file, loads it from a scratch directory and compares the CSV and the notes. Further
 * cases follow the rows left out when skipping is asked for, and the last one sends files out and
 * back in, so that the two directions are held to each other.
 */
#include "mry_tool/chirp_csv.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kit/radio_world.h"
#include "kit/scratch_directory.h"
#include "memfiles/memory_table.h"
#include "mry_tool/csv_import_checks.h"
#include "mry_tool/memory_csv.h"

namespace quindle {
namespace {

using csvchecks::imported;

// Ends in CR LF as the export writes it, so the same constant begins both the files to import and
// the text expected from an export.
const std::string kHeader = std::string(kChirpCsvHeader) + "\r\n";

// A CHIRP row of the newest layout with the columns this set reads; the
// others hold what CHIRP writes for a new memory.
std::string chirpRow(const std::string& location, const std::string& frequency,
                     const std::string& duplex, const std::string& offset, const std::string& mode,
                     const std::string& skip = "", const std::string& name = "") {
  // Puts the cells together without quoting, so no argument may hold a comma or a quote. Of the
  // two commas after Offset, the second closes an empty Tone cell; a case that needs tones or
  // comments has to write its row out in full.
  return location + "," + name + "," + frequency + "," + duplex + "," + offset +
         ",,88.5,88.5,023,NN,023,Tone->Tone," + mode + ",5.00," + skip + ",50W,,,,,\r\n";
}

std::string record(const std::string& file, int index) {
  // Records are 17 characters long with no separator between them, so record 95 starts at 95 * 17
  // = 1615. The callers check the length of the file first, because `imported` may return a
  // refusal text instead.
  return file.substr(static_cast<std::size_t>(index) * 17, 17);
}

MemoryTable loaded(const std::string& file) {
  testkit::ScratchDirectory directory;
  directory.write("FILE.MRY", file);
  MemoryTable table;
  // EXPECT rather than ASSERT, as a gtest ASSERT returns without a value and so cannot stand in a
  // function that returns a table.
  EXPECT_TRUE(loadMemoryTable(table, directory.file("FILE.MRY")));
  return table;
}

std::string chirpExport(const std::string& file, std::vector<std::string>* notes = nullptr) {
  std::string csv;
  std::vector<MemoryProblem> problems;
  std::vector<std::string> said;
  EXPECT_TRUE(memoryTableToChirpCsv(loaded(file), csv, problems, said))
      << (problems.empty() ? "" : problems[0].reason);
  if (notes != nullptr) *notes = said;
  return csv;
}

// The number in a pair is the memory index, not the channel: from 90 on a channel takes two, so
// channel 93 is 96 (receive) and 97 (transmit).
std::string fileWith(const std::vector<std::pair<int, std::string>>& records) {
  std::string file = testkit::emptyMemoryFile();
  for (const auto& [index, text] : records) {
    // A text of another length would shift the records after it, and later comparisons would fail
    // in places that have nothing wrong.
    EXPECT_EQ(text.size(), 17u) << text;
    file.replace(static_cast<std::size_t>(index) * 17, 17, text);
  }
  return file;
}

TEST(ChirpCsv, ImportReadsRowsAsTheSetKeepsThem) {
  struct Accepted {
    const char* name;
    std::string csv;
    std::vector<std::pair<int, const char*>> records;  // memory index, record
  };
  // The fourth character of a record is the lock-out mark, a point or a space, and the letter
  // before it tells f, r or t for plain, receive and transmit. Channel 95 is at 90 + 2 * 5 = 100
  // for receive and 101 for transmit. Channel 9 is given twice without a frequency and still
  // passes, since an empty row does not claim its channel.
  const Accepted cases[] = {
      {"USB",
       kHeader + chirpRow("11", "14.074000", "", "0.600000", "USB"),
       {{11, "11f 14.074.00 USB"}}},
      {"LSB",
       kHeader + chirpRow("21", "7.200000", "", "0.600000", "LSB"),
       {{21, "21f  7.200.00 LSB"}}},
      {"CW and its forms",
       kHeader + chirpRow("30", "3.560000", "", "0.600000", "CW") +
           chirpRow("31", "7.030000", "", "0.600000", "CWR") +
           chirpRow("32", "10.106000", "", "0.600000", "NCW") +
           chirpRow("33", "14.060000", "", "0.600000", "NCWR"),
       {{30, "30f  3.560.00 CW "},
        {31, "31f  7.030.00 CW "},
        {32, "32f 10.106.00 CW "},
        {33, "33f 14.060.00 CW "}}},
      {"FM and NFM",
       kHeader + chirpRow("25", "29.600000", "", "0.600000", "FM") +
           chirpRow("26", "29.620000", "", "0.600000", "NFM"),
       {{25, "25f 29.600.00 FM "}, {26, "26f 29.620.00 FM "}}},
      {"AM and NAM",
       kHeader + chirpRow("0", "5.000000", "", "0.600000", "AM") +
           chirpRow("1", "10.000000", "", "0.600000", "NAM"),
       {{0, "00f  5.000.00 AM "}, {1, "01f 10.000.00 AM "}}},
      {"RTTY and its forms are the set's FSK",
       kHeader + chirpRow("40", "14.080000", "", "0.600000", "RTTY") +
           chirpRow("41", "7.040000", "", "0.600000", "RTTYR") +
           chirpRow("42", "3.590000", "", "0.600000", "FSK") +
           chirpRow("43", "10.142000", "", "0.600000", "FSKR"),
       {{40, "40f 14.080.00 FSK"},
        {41, "41f  7.040.00 FSK"},
        {42, "42f  3.590.00 FSK"},
        {43, "43f 10.142.00 FSK"}}},
      {"Auto and an empty mode are no mode",
       kHeader + chirpRow("7", "10.000000", "", "0.600000", "Auto") +
           chirpRow("8", "15.000000", "", "0.600000", ""),
       {{7, "07f 10.000.00    "}, {8, "08f 15.000.00    "}}},
      {"Skip S locks out, P does not",
       kHeader + chirpRow("3", "20.000000", "", "0.600000", "AM", "S") +
           chirpRow("4", "2.500000", "", "0.600000", "AM", "P"),
       {{3, "03f.20.000.00 AM "}, {4, "04f  2.500.00 AM "}}},
      {"Duplex split: Offset is the transmit frequency; Skip marks the receive half",
       kHeader + chirpRow("95", "28.495000", "split", "28.525000", "USB", "S"),
       {{100, "95r.28.495.00 USB"}, {101, "95t 28.525.00 USB"}}},
      {"Duplex +",
       kHeader + chirpRow("90", "29.520000", "+", "0.100000", "FM"),
       {{90, "90r 29.520.00 FM "}, {91, "90t 29.620.00 FM "}}},
      {"Duplex -",
       kHeader + chirpRow("99", "29.620000", "-", "0.100000", "FM"),
       {{108, "99r 29.620.00 FM "}, {109, "99t 29.520.00 FM "}}},
      {"empty Duplex: transmit on the receive frequency",
       kHeader + chirpRow("93", "14.025000", "", "0.600000", "CW"),
       {{96, "93r 14.025.00 CW "}, {97, "93t 14.025.00 CW "}}},
      {"Duplex off: no transmit half; on a plain channel, receive only",
       kHeader + chirpRow("94", "9.650000", "off", "0.600000", "AM") +
           chirpRow("5", "3.330000", "off", "0.600000", "AM"),
       {{98, "94r  9.650.00 AM "}, {99, "94t  0.000.00    "}, {5, "05f  3.330.00 AM "}}},
      {"a row without a frequency is no memory",
       kHeader + chirpRow("9", "", "", "0.600000", "FM") + chirpRow("9", "0.000000", "", "", "FM"),
       {{9, "09f  0.000.00    "}}},
      {"numbers as spreadsheets and people write them",
       kHeader + chirpRow("005", "7.074", "", "", "usb") + chirpRow("6", "7", "", "", "LSB") +
           chirpRow("91", "7.1450", "split", "7.195", "LSB"),
       {{5, "05f  7.074.00 USB"},
        {6, "06f  7.000.00 LSB"},
        {92, "91r  7.145.00 LSB"},
        {93, "91t  7.195.00 LSB"}}},
      {"CHIRP's comment lines, byte order mark, LF line ends",
       "\xEF\xBB\xBF# exported for the shack\nLocation,Name,Frequency,Duplex,Offset,Tone,"
       "rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,RxDtcsCode,CrossMode,Mode,TStep,Skip,Power,"
       "Comment,URCALL,RPT1CALL,RPT2CALL,DVCODE\n# 20 m\n"
       "12,FT8,14.074000,,0.600000,,88.5,88.5,023,NN,023,Tone->Tone,USB,5.00,,50W,,,,,\n",
       {{12, "12f 14.074.00 USB"}}},
      {"an older header, without RxDtcsCode, CrossMode, Power and DVCODE",
       "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,"
       "Mode,TStep,Skip,Comment,URCALL,RPT1CALL,RPT2CALL\r\n"
       "92,,3.795000,split,3.805000,,88.5,88.5,023,NN,LSB,5.00,S,,,,\r\n",
       {{94, "92r. 3.795.00 LSB"}, {95, "92t  3.805.00 LSB"}}},
      {"the oldest header, with banks",
       "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,"
       "Mode,TStep,Skip,Bank,Bank Index,URCALL,RPT1CALL,RPT2CALL\n"
       "15,,18.10000,,0.60000,,88.5,88.5,023,NN,USB,5.00,,,-1,,,\n",
       {{15, "15f 18.100.00 USB"}}},
      {"a header of a few columns, in quotes",
       "\"Location\",\"Frequency\",\"Mode\"\n\"17\",\"24.915\",\"USB\"\n",
       {{17, "17f 24.915.00 USB"}}},
      {"separated by semicolons, with decimal commas",
       "Location;Name;Frequency;Duplex;Offset;Mode;Skip\r\n96;;21,295000;split;21,320000;USB;\r\n",
       {{102, "96r 21.295.00 USB"}, {103, "96t 21.320.00 USB"}}},
      {"separated by tabs, empty cells at the end left out",
       "Location\tFrequency\tMode\tSkip\tComment\n18\t28.074000\tUSB\n",
       {{18, "18f 28.074.00 USB"}}},
  };
  for (const Accepted& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = imported(c.csv);
    // A refused import returns its message in place of the file, and this check prints it; 1870 is
    // 110 records of 17 characters. ASSERT ends the test, so record() does not cut pieces out of a
    // message.
    ASSERT_EQ(file.size(), 1870u) << file;
    for (const auto& [index, text] : c.records) EXPECT_EQ(record(file, index), text) << index;
  }
}

TEST(ChirpCsv, ImportRefusesWhatTheSetCannotHoldWithTheLineNumbers) {
  const csvchecks::Refused cases[] = {
      {kHeader + chirpRow("1", "146.520000", "", "0.600000", "FM"),
       "line 2: frequency 146.520000 MHz is outside what the TS-440S tunes (30 kHz to 30 MHz)"},
      {kHeader + chirpRow("1", "0.020000", "", "0.600000", "AM"),
       "line 2: frequency 0.020000 MHz is outside"},
      {kHeader + chirpRow("1", "30.000000", "", "0.600000", "FM"),
       "line 2: frequency 30.000000 MHz is outside"},
      {kHeader + chirpRow("1", "14.074005", "", "0.600000", "USB"),
       "line 2: frequency 14.074005 MHz is not in steps of 10 Hz"},
      {kHeader + chirpRow("1", "14.0740001", "", "0.600000", "USB"),
       "line 2: frequency '14.0740001' is not a number of MHz"},
      {kHeader + chirpRow("1", "14.07.4", "", "0.600000", "USB"),
       "line 2: frequency '14.07.4' is not a number of MHz"},
      {kHeader + chirpRow("5", "14.195000", "split", "14.225000", "USB"),
       "line 2: channel 5 has no transmit half for Duplex 'split'; only the split channels 90-99 "
       "have one"},
      {kHeader + chirpRow("89", "29.520000", "+", "0.100000", "FM"),
       "line 2: channel 89 has no transmit half for Duplex '+'"},
      {kHeader + chirpRow("95", "28.495000", "split", "50.125000", "USB"),
       "line 2: transmit frequency 50.125000 MHz is outside what the TS-440S tunes"},
      {kHeader + chirpRow("95", "28.495000", "split", "", "USB"),
       "line 2: transmit frequency 0.000000 MHz is outside"},
      {kHeader + chirpRow("90", "29.900000", "+", "0.600000", "FM"),
       "line 2: transmit frequency 30.500000 MHz is outside"},
      {kHeader + chirpRow("90", "0.500000", "-", "0.600000", "AM"),
       "line 2: transmit frequency below 0 MHz is outside"},
      {kHeader + chirpRow("90", "14.195000", "+", "x", "USB"),
       "line 2: Offset 'x' is not a number of MHz"},
      {kHeader + chirpRow("90", "14.195000", "up", "", "USB"),
       "line 2: unknown Duplex 'up' (split, +, -, off or empty)"},
      {kHeader + chirpRow("1", "14.195000", "", "", "DV"),
       "line 2: Mode 'DV' is not one the TS-440S has (USB, LSB, CW, FM, AM, RTTY and their "
       "narrow and reverse forms)"},
      {kHeader + chirpRow("1", "14.195000", "", "", "WFM"), "line 2: Mode 'WFM' is not one"},
      {kHeader + chirpRow("1", "14.105000", "", "", "PKT"), "line 2: Mode 'PKT' is not one"},
      {kHeader + chirpRow("1", "14.195000", "", "", "USB", "X"),
       "line 2: unknown Skip 'X' (S, P or empty)"},
      {kHeader + chirpRow("100", "14.195000", "", "", "USB"),
       "line 2: Location '100' is not a channel of the TS-440S (0-99)"},
      {kHeader + chirpRow("", "14.195000", "", "", "USB"), "line 2: Location '' is not a channel"},
      {kHeader + chirpRow("1A", "14.195000", "", "", "USB"),
       "line 2: Location '1A' is not a channel"},
      {kHeader + chirpRow("7", "7.030000", "", "", "CW") + chirpRow("7", "7.040000", "", "", "CW"),
       "line 3: Location 7 is given twice (first on line 2)"},
      {kHeader + "12,,14.074000,,0.600000\r\n", "line 2: 5 fields where the header has 21"},
      {"Location,Name,Frequency\n1,,7.1\n", "line 1: CHIRP's header lacks the column Mode"},
      {"Location,Frequency,Mode,Mode\n", "line 1: the header names the column 'Mode' twice"},
      {kHeader + chirpRow("1", "7.030000", "", "", "CW") + "\r\n# a note\r\n" +
           chirpRow("2", "145.500000", "", "", "FM"),
       "line 5: frequency 145.500000 MHz is outside"},
  };
  csvchecks::expectRefused(cases);
}

TEST(ChirpCsv, ATwoMetreListIsRefusedLineByLine) {
  std::string csv = kHeader;
  for (int channel = 1; channel <= 3; ++channel) {
    // Gives 145.500000, 146.500000 and 147.500000. The - in Duplex is also more than a plain
    // channel can hold, so three problems in all show that a row is listed once, with the
    // frequency as its reason.
    csv += chirpRow(std::to_string(channel), "14" + std::to_string(4 + channel) + ".500000", "-",
                    "0.600000", "FM", "", "Repeater");
  }
  MemoryTable table = emptyMemoryTable();
  std::vector<MemoryProblem> problems;
  EXPECT_FALSE(memoryTableFromCsv(csv, table, problems));
  ASSERT_EQ(problems.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(problems[static_cast<std::size_t>(i)].number, i + 2);
    EXPECT_NE(problems[static_cast<std::size_t>(i)].reason.find("outside what the TS-440S tunes"),
              std::string::npos);
  }
  EXPECT_EQ(memoryFileContents(table), testkit::emptyMemoryFile());
}

// A list CHIRP keeps for a radio of HF, 2 m and 70 cm: each row the TS-440S
// cannot hold, after an HF channel it can.
TEST(ChirpCsv, SkippingLeavesOutEachRowTheSetCannotHoldAndKeepsTheRest) {
  // The name FT8 stands in a row that is kept, so the note about names is expected in each case
  // below, whether or not the row between has a name.
  const std::string start = kHeader + chirpRow("1", "7.074000", "", "0.600000", "USB", "", "FT8");
  // Two rows depend on the order of the checks. Location 1000 has no frequency but is listed as
  // skipped, because the channel is checked before the row is found empty. Channel 7 has both a
  // frequency and a mode the set lacks, and the frequency, checked first, is the reason given.
  const std::pair<std::string, const char*> unusable[] = {
      {chirpRow("2", "145.500000", "-", "0.600000", "FM", "", "Rpt"),
       "frequency 145.500000 MHz is outside what the TS-440S tunes (30 kHz to 30 MHz)"},
      {chirpRow("3", "0.020000", "", "", "AM"), "frequency 0.020000 MHz is outside"},
      {chirpRow("4", "14.074005", "", "", "USB"),
       "frequency 14.074005 MHz is not in steps of 10 Hz"},
      {chirpRow("5", "14.195000", "", "", "DV"), "Mode 'DV' is not one the TS-440S has"},
      {chirpRow("6", "14.195000", "split", "14.225000", "USB"),
       "channel 6 has no transmit half for Duplex 'split'"},
      {chirpRow("95", "29.620000", "+", "0.600000", "FM"),
       "transmit frequency 30.220000 MHz is outside"},
      {chirpRow("95", "28.495000", "split", "50.125000", "USB"),
       "transmit frequency 50.125000 MHz is outside"},
      {chirpRow("150", "14.300000", "", "", "USB"),
       "Location '150' is not a channel of the TS-440S"},
      {chirpRow("1000", "", "", "", ""), "Location '1000' is not a channel of the TS-440S"},
      {chirpRow("7", "433.500000", "", "", "C4FM"), "frequency 433.500000 MHz is outside"},
  };
  for (const auto& [row, reason] : unusable) {
    SCOPED_TRACE(row);
    const std::string csv = start + row + chirpRow("8", "3.573000", "", "", "USB");
    std::vector<std::string> notes;
    std::vector<MemoryProblem> skipped;
    const std::string file = imported(csv, &notes, &skipped);
    ASSERT_EQ(file.size(), 1870u) << file;
    EXPECT_EQ(record(file, 1), "01f  7.074.00 USB");
    EXPECT_EQ(record(file, 8), "08f  3.573.00 USB");
    ASSERT_EQ(skipped.size(), 1u);
    EXPECT_EQ(skipped[0].number, 3);
    EXPECT_EQ(skipped[0].reason.substr(0, std::string(reason).size()), reason) << skipped[0].reason;
    EXPECT_EQ(notes, std::vector<std::string>{"names have no place on the TS-440S; left out"})
        << "what only a skipped row held is not noted";
    EXPECT_EQ(imported(csv), "line 3: " + skipped[0].reason) << "without skipping: refused";
  }
}

TEST(ChirpCsv, SkippingStillRefusesABrokenFile) {
  const std::string start = kHeader + chirpRow("1", "7.074000", "", "0.600000", "USB");
  const std::pair<std::string, const char*> broken[] = {
      {chirpRow("2", "14.07.4", "", "", "USB"),
       "line 3: frequency '14.07.4' is not a number of MHz"},
      {chirpRow("1A", "14.195000", "", "", "USB"), "line 3: Location '1A' is not a channel"},
      {chirpRow("2", "14.195000", "up", "", "USB"), "line 3: unknown Duplex 'up'"},
      {chirpRow("90", "14.195000", "+", "x", "USB"), "line 3: Offset 'x' is not a number"},
      {"2,,14.074000,,0.600000\r\n", "line 3: 5 fields where the header has 21"},
      {"2,\"Net,14.074000\r\n", "line 3: a quoted field is not closed"},
      {chirpRow("1", "3.573000", "", "", "USB"), "line 3: Location 1 is given twice"},
      // Unusable as well, but broken text is what the file is refused for.
      {chirpRow("2", "145.500000", "", "", "FM", "X"), "line 3: unknown Skip 'X'"},
      {chirpRow("2", "145.500000", "", "", "DV", "", "2 m") +
           chirpRow("93", "145.500000", "-", "?", "FM"),
       "line 4: Offset '?' is not a number"},
  };
  for (const auto& [rows, problem] : broken) {
    SCOPED_TRACE(rows);
    std::vector<MemoryProblem> skipped;
    const std::string result = imported(start + rows, nullptr, &skipped);
    EXPECT_EQ(result.substr(0, std::string(problem).size()), problem) << result;
  }
}

TEST(ChirpCsv, SkippingEveryRowImportsNothing) {
  const std::string csv = kHeader + chirpRow("1", "145.500000", "-", "0.600000", "FM") +
                          chirpRow("2", "", "", "", "") + chirpRow("3", "433.500000", "", "", "FM");
  MemoryTable table = emptyMemoryTable();
  // An entry already in the table lets the test tell a table left alone from one replaced by an
  // empty one.
  setFrequencyAndMode(table, 5, 14074000, Mode::usb);
  const std::string before = memoryFileContents(table);
  std::vector<MemoryProblem> problems;
  std::vector<MemoryProblem> skipped;
  EXPECT_FALSE(memoryTableFromCsv(csv, table, problems, nullptr, &skipped));
  ASSERT_EQ(problems.size(), 3u);
  EXPECT_EQ(problems[0],
            (MemoryProblem{1, "no row is one the TS-440S can hold; nothing to import"}));
  EXPECT_EQ(problems[1].number, 2);
  EXPECT_EQ(problems[2].number, 4);
  EXPECT_EQ(skipped, std::vector<MemoryProblem>{});
  EXPECT_EQ(memoryFileContents(table), before);
}

TEST(ChirpCsv, ImportSaysOnceWhatItLeftOut) {
  struct Noted {
    const char* name;
    std::string csv;
    std::vector<std::string> notes;
  };
  // Written out because chirpRow has no arguments for Tone and Comment. Both rows have a name and
  // a tone and the first has a comment, so a note made for each row would show up as a repeat.
  const std::string tones =
      "1,Net,7.074000,,0.600000,Tone,88.5,88.5,023,NN,023,Tone->Tone,USB,5.00,,50W,evening net,,,,"
      "\r\n"
      "2,Net,7.076000,,0.600000,TSQL,88.5,88.5,023,NN,023,Tone->Tone,USB,5.00,,50W,,,,,\r\n";
  // The first case holds the tone frequencies 88.5 and gives no note, as the Tone column alone
  // decides. In the last case the notes come in a fixed order, what was left out before the
  // changed modes.
  const Noted cases[] = {
      {"nothing to say", kHeader + chirpRow("1", "7.074000", "", "0.600000", "USB"), {}},
      {"names, tones and comments, said once",
       kHeader + tones + chirpRow("3", "7.030000", "", "0.600000", "CW", "", "QRP"),
       {"names, tones and comments have no place on the TS-440S; left out"}},
      {"a name only",
       kHeader + chirpRow("3", "7.030000", "", "0.600000", "CW", "", "QRP"),
       {"names have no place on the TS-440S; left out"}},
      {"narrow and reverse forms, receive only",
       kHeader + chirpRow("3", "7.030000", "off", "0.600000", "CWR") +
           chirpRow("4", "29.600000", "", "0.600000", "NFM"),
       {"receive-only marks (Duplex off) on channels 00-89 have no place on the TS-440S; left out",
        "narrow and reverse modes read as their plain modes"}},
  };
  for (const Noted& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> notes;
    ASSERT_EQ(imported(c.csv, &notes).size(), 1870u);
    EXPECT_EQ(notes, c.notes);
  }
}

TEST(ChirpCsv, ExportWritesCHIRPsColumnsForEachChannelInUse) {
  // Entry 4 is locked but has no frequency, so it gets no row. Channel 91 has equal halves and so
  // an empty Duplex; channel 92 has its transmit half, index 95, left empty and so gets off.
  // Channel 90 differs by 30 kHz and becomes split, with 14.225000 in Offset.
  const std::string file = fileWith({
      {0, "00f 14.074.00 USB"},
      {1, "01f. 7.030.00 CW "},
      {2, "02f 14.080.00 FSK"},
      {3, "03f 10.000.00    "},
      {4, "04f. 0.000.00    "},
      {90, "90r.14.195.00 USB"},
      {91, "90t 14.225.00 USB"},
      {92, "91r  7.145.00 LSB"},
      {93, "91t  7.145.00 LSB"},
      {94, "92r  9.650.00 AM "},
  });
  const std::string expected =
      kHeader +
      "0,,14.074000,,0.600000,,88.5,88.5,023,NN,023,Tone->Tone,USB,5.00,,50W,,,,,\r\n"
      "1,,7.030000,,0.600000,,88.5,88.5,023,NN,023,Tone->Tone,CW,5.00,S,50W,,,,,\r\n"
      "2,,14.080000,,0.600000,,88.5,88.5,023,NN,023,Tone->Tone,RTTY,5.00,,50W,,,,,\r\n"
      "3,,10.000000,,0.600000,,88.5,88.5,023,NN,023,Tone->Tone,Auto,5.00,,50W,,,,,\r\n"
      "90,,14.195000,split,14.225000,,88.5,88.5,023,NN,023,Tone->Tone,USB,5.00,S,50W,,,,,\r\n"
      "91,,7.145000,,0.600000,,88.5,88.5,023,NN,023,Tone->Tone,LSB,5.00,,50W,,,,,\r\n"
      "92,,9.650000,off,0.600000,,88.5,88.5,023,NN,023,Tone->Tone,AM,5.00,,50W,,,,,\r\n";
  std::vector<std::string> notes;
  EXPECT_EQ(chirpExport(file, &notes), expected);
  EXPECT_EQ(notes, std::vector<std::string>{});
}

TEST(ChirpCsv, ExportSaysWhatARowCannotCarry) {
  std::vector<std::string> notes;
  // Indexes 96 and 97 are the halves of channel 93, which differ in mode and in the lock-out mark
  // and so give two notes, in that order. Index 99 is the transmit half of channel 94, whose
  // receive half at 98 is empty.
  chirpExport(
      fileWith({{96, "93r 14.025.00 CW "}, {97, "93t.14.027.00 USB"}, {99, "94t 21.320.00 USB"}}),
      &notes);
  EXPECT_EQ(notes, (std::vector<std::string>{
                       "channel 93: the transmit half's mode USB is written as the receive half's",
                       "channel 93: the lock-out mark of the transmit half left out (scanning "
                       "reads the receive half's)",
                       "channel 94: a transmit half without a receive half has no row; left out",
                   }));
}

TEST(ChirpCsv, ExportRefusesAGarbledRecordAndWritesNothing) {
  std::string csv = "left over";
  std::vector<MemoryProblem> problems;
  std::vector<std::string> notes;
  // The x sits among the digits of the frequency. loaded() expects such a file to load, so the
  // refusal has to come from the export.
  EXPECT_FALSE(
      memoryTableToChirpCsv(loaded(fileWith({{6, "06f 14.07x.00 USB"}})), csv, problems, notes));
  EXPECT_EQ(csv, "");
  ASSERT_EQ(problems.size(), 1u);
  // Problems of an export count records from 1, so index 6 is number 7.
  EXPECT_EQ(problems[0].number, 7);
}

TEST(ChirpCsv, AnExportImportedAgainGivesTheSameEntries) {
  // Opened in binary so that the bytes arrive unchanged; a text stream may convert line ends on
  // some platforms.
  std::ifstream in(std::string(QUINDLE_SOURCE_DIR) + "/sim/samples/DEMO.MRY", std::ios::binary);
  std::ostringstream demo;
  demo << in.rdbuf();
  // The second file takes the ends of the range, 0.030.00 and 29.999.99, and the smallest step in
  // 28.000.01, which goes out as 28.000010. It has no lock-out mark on a transmit half and no
  // transmit half alone, as a CHIRP row would lose them. An empty table goes out as a bare header
  // and must be accepted again.
  const std::pair<const char*, std::string> files[] = {
      {"the demo's sample", demo.str()},
      {"every kind a row carries", fileWith({{0, "00f  0.030.00 LSB"},
                                             {1, "01f.29.999.99 FM "},
                                             {2, "02f 14.080.00 FSK"},
                                             {3, "03f 10.000.00    "},
                                             {89, "89f 28.000.01 USB"},
                                             {90, "90r.14.195.00 USB"},
                                             {91, "90t 14.225.00 USB"},
                                             {92, "91r  7.145.00 LSB"},
                                             {93, "91t  7.145.00 LSB"},
                                             {94, "92r  9.650.00 AM "},
                                             {108, "99r 29.620.00 FM "},
                                             {109, "99t 29.520.00 FM "}})},
      {"all empty", testkit::emptyMemoryFile()},
  };
  for (const auto& [name, file] : files) {
    SCOPED_TRACE(name);
    // A sample that could not be opened gives an empty string and fails here, before the import is
    // tried.
    ASSERT_EQ(file.size(), 1870u);
    EXPECT_EQ(imported(chirpExport(file)), file);
  }
}

}  // namespace
}  // namespace quindle
