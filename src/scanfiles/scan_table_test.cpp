// The scan definitions' file: records into entries and their values, short
// and missing files, the file replaced whole with its fields left-justified,
// and what was read written back byte for byte.
#include "scanfiles/scan_table.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "kit/scratch_directory.h"

namespace quindle {
namespace {

using testkit::ScratchDirectory;

// What an entry holds: its fields as text and the values read from them.
struct Expected {
  // The 7 bytes of the record; the members below are the values that must be read from them.
  std::string record;
  bool unlocked;
  int begin;
  int end;
  int dwell;
};

const Expected kBlankEntry{"       ", false, 0, 0, 0};

// Twelve records that differ from one another.
std::string fileOfRecords() {
  // Record 0 is "U001010" and record 11 is "L011121". The remainder by 10 keeps the channel
  // numbers at two characters, so each record stays 7 bytes long; the last two digits, 10 to 21,
  // tell apart records such as 0 and 10 whose channels are the same.
  std::string file;
  for (int r = 0; r < kScanRecords; ++r) {
    file += std::string(r % 2 == 0 ? "U" : "L") + "0" + std::to_string(r % 10) + "1" +
            std::to_string(r % 10) + std::to_string(10 + r);
  }
  return file;
}

// Checks the bytes and the values together, so an entry whose numbers lag behind its record fails.
// The expected texts are cut out at offsets written here as plain numbers, independent of the
// table of places in the code under test.
void expectEntry(const ScanEntry& entry, const Expected& expected, const std::string& what) {
  EXPECT_EQ(entry.record(), expected.record) << what;
  EXPECT_EQ(entry.lockText(), expected.record.substr(0, 1)) << what;
  EXPECT_EQ(entry.text(ScanField::begin), expected.record.substr(1, 2)) << what;
  EXPECT_EQ(entry.text(ScanField::end), expected.record.substr(3, 2)) << what;
  EXPECT_EQ(entry.text(ScanField::dwell), expected.record.substr(5, 2)) << what;
  EXPECT_EQ(entry.unlocked(), expected.unlocked) << what;
  EXPECT_EQ(entry.begin(), expected.begin) << what;
  EXPECT_EQ(entry.end(), expected.end) << what;
  EXPECT_EQ(entry.dwell(), expected.dwell) << what;
}

// Leaves nothing but `name` in the directory: no new file left behind.
void expectOnlyFile(const ScratchDirectory& dir, const std::string& name) {
  // An empty directory passes as well, so the callers check separately that the old file is still
  // there.
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    EXPECT_EQ(entry.path().filename().string(), name);
  }
}

struct ScanFileTest : ::testing::Test {
  ScratchDirectory dir;
  // Has to stay below `dir`, because members are initialized in the order of their declaration and
  // this one uses it.
  std::string path = dir.file(kScanFileName);
  ScanTable table;
  std::string reason;
};

// The first and last entry of each table are enough to show where the tables meet: range 0 is the
// seventh record, made with r = 6, so it is unlocked and holds 06, 16 and 16.
TEST_F(ScanFileTest, GroupsComeFromRecordsOneToSixAndRangesFromSevenToTwelve) {
  dir.write(kScanFileName, fileOfRecords());
  ASSERT_TRUE(loadScanTable(table, path, reason)) << reason;
  expectEntry(table.groups[0], {"U001010", true, 0, 10, 10}, "group 0");
  expectEntry(table.groups[5], {"L051515", false, 5, 15, 15}, "group 5");
  expectEntry(table.ranges[0], {"U061616", true, 6, 16, 16}, "range 0");
  expectEntry(table.ranges[5], {"L011121", false, 1, 11, 21}, "range 5");
}

// The ten bytes "U0305 8L12" hold one whole record and three bytes of the next, whose end and
// dwell then read as 0. With 83 bytes the last dwell "21" loses its second digit and reads as 2,
// not 21.
TEST_F(ScanFileTest, AShortFileReadsWhatIsMissingAsBlanks) {
  struct Case {
    const char* what;
    std::string contents;
    ScanTableKind kind;
    int k;
    Expected expected;
  };
  const std::string full = fileOfRecords();
  const Case cases[] = {
      {"empty file, group 0", "", ScanTableKind::groups, 0, kBlankEntry},
      {"empty file, range 5", "", ScanTableKind::ranges, 5, kBlankEntry},
      {"one record, that record", "U0305 8", ScanTableKind::groups, 0, {"U0305 8", true, 3, 5, 8}},
      {"one record, the next", "U0305 8", ScanTableKind::groups, 1, kBlankEntry},
      {"a record cut short keeps its bytes",
       "U0305 8L12",
       ScanTableKind::groups,
       1,
       {"L12    ", false, 12, 0, 0}},
      {"the last byte missing",
       full.substr(0, 83),
       ScanTableKind::ranges,
       5,
       {"L01112 ", false, 1, 11, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir.write(kScanFileName, c.contents);
    ScanTable loaded;
    ASSERT_TRUE(loadScanTable(loaded, path, reason)) << reason;
    expectEntry(scanEntries(loaded, c.kind)[static_cast<std::size_t>(c.k)], c.expected, c.what);
    // The blanks exist in the entries alone; loading must not pad the file itself.
    EXPECT_EQ(dir.read(kScanFileName), c.contents) << "reading changes nothing";
  }
}

TEST_F(ScanFileTest, AMissingFileIsCreatedEmpty) {
  // An unlocked entry set beforehand shows that the load replaces the whole table, even when the
  // file was just created.
  table.groups[2] = ScanEntry("U");
  ASSERT_TRUE(loadScanTable(table, path, reason)) << reason;
  ASSERT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(dir.read(kScanFileName), "");
  expectEntry(table.groups[2], kBlankEntry, "the table is the empty file's");
}

// Opening a FIFO for reading waits for a writer, so a load that opened the path before looking at
// its type would hang here instead of failing.
TEST_F(ScanFileTest, SomethingThatIsNoRegularFileIsRefusedAndTheTableKept) {
  struct Case {
    const char* what;
    bool directory;  // else a FIFO, which would hold an open until a writer came
  };
  for (const Case& c : {Case{"a directory", true}, Case{"a FIFO", false}}) {
    SCOPED_TRACE(c.what);
    // Clears away the directory of the first round; in that round itself there is nothing to
    // remove, which is no error.
    std::filesystem::remove(path);
    ASSERT_EQ(c.directory ? ::mkdir(path.c_str(), 0755) : ::mkfifo(path.c_str(), 0644), 0);
    // Serves as a mark: it must still be unlocked after the refused load, since the table may not
    // be touched on failure.
    table.groups[0] = ScanEntry("U");
    EXPECT_FALSE(loadScanTable(table, path, reason));
    EXPECT_NE(reason.find("not a regular file"), std::string::npos) << reason;
    EXPECT_TRUE(table.groups[0].unlocked());
    EXPECT_FALSE(saveScanTable(table, path, reason));
    EXPECT_NE(reason.find("not a regular file"), std::string::npos) << reason;
  }
}

TEST_F(ScanFileTest, AFileThatCannotBeReadIsRefused) {
  dir.write(kScanFileName, fileOfRecords());
  ::chmod(path.c_str(), 0);
  // Root reads files whatever their mode, and then the refusal cannot be brought about.
  if (std::ifstream(path)) GTEST_SKIP() << "this user may read any file";
  EXPECT_FALSE(loadScanTable(table, path, reason));
  // The first letter is left out so that the system's message matches with or without a capital.
  EXPECT_NE(reason.find("ermission"), std::string::npos) << reason;
}

// Group 0 is put together field by field: lock "U", begin "5 ", end blank and dwell "99" give "U5
// 99". Range 5 is record 12, at offset 11 * 7 = 77; its lock was never set, so its bytes begin
// with a blank and it reads back as not unlocked.
TEST_F(ScanFileTest, FieldsAreWrittenLeftJustifiedAndBlankPadded) {
  table.groups[0] = ScanEntry("U");
  table.groups[0].setField(ScanField::begin, "5");
  table.groups[0].setField(ScanField::end, "");
  table.groups[0].setField(ScanField::dwell, "99");
  table.groups[1] = ScanEntry("L030510");
  table.ranges[5].setField(ScanField::begin, "90");
  table.ranges[5].setField(ScanField::end, "9");
  ASSERT_TRUE(saveScanTable(table, path, reason)) << reason;
  const std::string file = dir.read(kScanFileName);
  ASSERT_EQ(file.size(), 84u);
  EXPECT_EQ(file.substr(0, 7), "U5   99");
  EXPECT_EQ(file.substr(7, 7), "L030510");
  EXPECT_EQ(file.substr(14, 7), "       ") << "an entry never set";
  EXPECT_EQ(file.substr(77, 7), " 909   ");

  // A fresh table, so what is checked below can have come from the file alone.
  ScanTable again;
  ASSERT_TRUE(loadScanTable(again, path, reason)) << reason;
  expectEntry(again.groups[0], {"U5   99", true, 5, 0, 99}, "an empty field reads back as blanks");
  expectEntry(again.groups[1], {"L030510", false, 3, 5, 10}, "a full entry reads back as it was");
  expectEntry(again.ranges[5], {" 909   ", false, 90, 9, 0}, "a blank lock is not unlocked");
}

// A number field takes the digits it begins with, after blanks if there are any: "3x" is 3, while
// "xy", "-5" and "?9" are 0. The record's bytes must survive all the same, because saving writes
// them and not the numbers.
TEST_F(ScanFileTest, OddRecordsReadAsTheirNumbersAndAreWrittenBackByteForByte) {
  struct Case {
    const char* what;
    Expected entry;
  };
  // The last record is split into two literals because a hex escape takes in every hex digit that
  // follows, and would swallow the 9.
  const Case cases[] = {
      {"a lock in lower case is not unlocked", {"u0305 8", false, 3, 5, 8}},
      {"a number after blanks, one before blanks", {"U 3 5 8", true, 3, 5, 8}},
      {"text that is no number counts as 0", {"Uxy-5?9", true, 0, 0, 0}},
      {"a number cut short by text", {"U3x5y8z", true, 3, 5, 8}},
      {"bytes of the upper code page",
       {"\xb3\xc4\xc4"
        "9\xfa \xdb",
        false, 0, 9, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string file = fileOfRecords();
    // Offsets 7 and 77 are group 1 and range 5, so each odd record is tried in both tables and at
    // the very end of the file.
    file.replace(7, 7, c.entry.record);
    file.replace(77, 7, c.entry.record);
    dir.write(kScanFileName, file);
    ScanTable loaded;
    ASSERT_TRUE(loadScanTable(loaded, path, reason)) << reason;
    expectEntry(loaded.groups[1], c.entry, "group 1");
    expectEntry(loaded.ranges[5], c.entry, "range 5");
    ASSERT_TRUE(saveScanTable(loaded, path, reason)) << reason;
    // Comparing the whole file also shows that the records around the odd ones did not change.
    EXPECT_EQ(dir.read(kScanFileName), file);
  }
}

// Each entry is built first and edited afterwards, so values kept from the first reading would
// show. Of the four locks tried, "L" alone turns into "U"; a blank or odd one becomes "L", so that
// the first press never unlocks it.
TEST(ScanEntryTest, AnEditChangesItsFieldAndTheValueReadFromIt) {
  struct Case {
    const char* what;
    const char* before;
    void (*edit)(ScanEntry&);
    Expected after;
  };
  const Case cases[] = {
      {"L becomes U", "L0305 8", [](ScanEntry& e) { e.toggleLock(); }, {"U0305 8", true, 3, 5, 8}},
      {"U becomes L", "U0305 8", [](ScanEntry& e) { e.toggleLock(); }, {"L0305 8", false, 3, 5, 8}},
      {"a blank lock becomes L",
       " 0305 8",
       [](ScanEntry& e) { e.toggleLock(); },
       {"L0305 8", false, 3, 5, 8}},
      {"an odd lock becomes L",
       "x0305 8",
       [](ScanEntry& e) { e.toggleLock(); },
       {"L0305 8", false, 3, 5, 8}},
      {"begin",
       "U0305 8",
       [](ScanEntry& e) { e.setField(ScanField::begin, "47"); },
       {"U4705 8", true, 47, 5, 8}},
      {"end emptied",
       "U0305 8",
       [](ScanEntry& e) { e.setField(ScanField::end, ""); },
       {"U03   8", true, 3, 0, 8}},
      {"dwell cut to its width",
       "U0305 8",
       [](ScanEntry& e) { e.setField(ScanField::dwell, "123"); },
       {"U030512", true, 3, 5, 12}},
  };
  for (const Case& c : cases) {
    ScanEntry entry(c.before);
    c.edit(entry);
    expectEntry(entry, c.after, c.what);
  }
}

TEST_F(ScanFileTest, BytesBehindRecordTwelveAreKept) {
  dir.write(kScanFileName, fileOfRecords() + "tail\r\n");
  ASSERT_TRUE(loadScanTable(table, path, reason)) << reason;
  table.ranges[0].setField(ScanField::dwell, "99");
  ASSERT_TRUE(saveScanTable(table, path, reason)) << reason;
  std::string expected = fileOfRecords() + "tail\r\n";
  // Range 0 is the seventh record and starts at 6 * 7 = 42; its dwell stands 5 bytes further on,
  // at 47. Everything else, the tail with its line end included, must stay as it was.
  expected.replace(6 * 7 + 5, 2, "99");
  EXPECT_EQ(dir.read(kScanFileName), expected);
}

TEST_F(ScanFileTest, AFailedSaveLeavesTheOldFileAndNothingBeside) {
  // A directory in the file's place cannot be replaced by a file.
  std::filesystem::create_directory(path);
  table.groups[0] = ScanEntry("U");
  EXPECT_FALSE(saveScanTable(table, path, reason));
  EXPECT_FALSE(reason.empty());
  EXPECT_TRUE(std::filesystem::is_directory(path));
  // A temporary file left over from the failed replacement would be found here.
  expectOnlyFile(dir, kScanFileName);
}

TEST_F(ScanFileTest, AReadOnlyFileIsNotReplaced) {
  dir.write(kScanFileName, fileOfRecords());
  ::chmod(path.c_str(), 0444);
  // Append mode leaves the contents alone while testing whether this user can write in spite of
  // the mode, as root can.
  if (std::ofstream(path, std::ios::app)) GTEST_SKIP() << "this user may write read-only files";
  // The rest of the table is blank, so a save that went through would change the file plainly.
  table.groups[0] = ScanEntry("L");
  EXPECT_FALSE(saveScanTable(table, path, reason));
  EXPECT_EQ(dir.read(kScanFileName), fileOfRecords());
  expectOnlyFile(dir, kScanFileName);
}

}  // namespace
}  // namespace quindle
