// The scan definitions' file: records into entries, short and missing files,
// and the file replaced whole with its fields left-justified.
#include "scanfiles/scan_table.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "kit/scratch_directory.h"

namespace quindle {
namespace {

using testkit::ScratchDirectory;

// What reading gives for missing bytes: fields of blanks at full width, unlike the empty strings
// of a ScanEntry never set.
const ScanEntry kBlankEntry{" ", "  ", "  ", "  "};

// Twelve records that differ from one another.
std::string fileOfRecords() {
  // Record 0 is "U001010" and record 11 is "L011121". The channel digits repeat after ten records,
  // so records 0 and 10 differ only in their dwell, 10 against 20.
  std::string file;
  for (int r = 0; r < kScanRecords; ++r) {
    file += std::string(r % 2 == 0 ? "U" : "L") + "0" + std::to_string(r % 10) + "1" +
            std::to_string(r % 10) + std::to_string(10 + r);
  }
  return file;
}

void expectEntry(const ScanEntry& entry, const ScanEntry& expected, const std::string& what) {
  EXPECT_EQ(entry.lock, expected.lock) << what;
  EXPECT_EQ(entry.begin, expected.begin) << what;
  EXPECT_EQ(entry.end, expected.end) << what;
  EXPECT_EQ(entry.dwell, expected.dwell) << what;
}

// Leaves nothing but `name` in the directory: no new file left behind.
void expectOnlyFile(const ScratchDirectory& dir, const std::string& name) {
  // An empty directory passes as well, so the tests that call this also check that the expected
  // name is still there.
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    EXPECT_EQ(entry.path().filename().string(), name);
  }
}

// Each test gets its own directory and a table of empty fields. The directory is declared before
// the path because members are initialised in that order and the path is made from it.
struct ScanFileTest : ::testing::Test {
  ScratchDirectory dir;
  std::string path = dir.file(kScanFileName);
  ScanTable table;
  std::string reason;
};

// Checks the first and last entry of each table, where a wrong record number would show. Range 5
// is record 12, made with r = 11, hence "01", "11" and the dwell 21.
TEST_F(ScanFileTest, GroupsComeFromRecordsOneToSixAndRangesFromSevenToTwelve) {
  dir.write(kScanFileName, fileOfRecords());
  ASSERT_TRUE(loadScanTable(table, path, reason)) << reason;
  expectEntry(table.groups[0], {"U", "00", "10", "10"}, "group 0");
  expectEntry(table.groups[5], {"L", "05", "15", "15"}, "group 5");
  expectEntry(table.ranges[0], {"U", "06", "16", "16"}, "range 0");
  expectEntry(table.ranges[5], {"L", "01", "11", "21"}, "range 5");
}

TEST_F(ScanFileTest, AShortFileReadsWhatIsMissingAsBlanks) {
  struct Case {
    const char* what;
    std::string contents;
    ScanTableKind kind;
    int k;
    ScanEntry expected;
  };
  // The cases sit on the edges of a record. After one full record the next starts exactly at the
  // end of the file and gets no bytes. With 83 bytes the last record is "L01112", so its dwell has
  // one digit left and reads as "2 ".
  const std::string full = fileOfRecords();
  const Case cases[] = {
      {"empty file, group 0", "", ScanTableKind::groups, 0, kBlankEntry},
      {"empty file, range 5", "", ScanTableKind::ranges, 5, kBlankEntry},
      {"one record, that record", "U0305 8", ScanTableKind::groups, 0, {"U", "03", "05", " 8"}},
      {"one record, the next", "U0305 8", ScanTableKind::groups, 1, kBlankEntry},
      {"a record cut short keeps its bytes",
       "U0305 8L12",
       ScanTableKind::groups,
       1,
       {"L", "12", "  ", "  "}},
      {"the last byte missing",
       full.substr(0, 83),
       ScanTableKind::ranges,
       5,
       {"L", "01", "11", "2 "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir.write(kScanFileName, c.contents);
    // A new table for each case, so that no entry loaded earlier can stand in for one that was not
    // filled.
    ScanTable loaded;
    ASSERT_TRUE(loadScanTable(loaded, path, reason)) << reason;
    expectEntry(scanEntries(loaded, c.kind)[static_cast<std::size_t>(c.k)], c.expected, c.what);
    EXPECT_EQ(dir.read(kScanFileName), c.contents) << "reading changes nothing";
  }
}

TEST_F(ScanFileTest, AMissingFileIsCreatedEmpty) {
  // Set beforehand to show that loading a newly created file overwrites the table with blanks and
  // does not leave it alone.
  table.groups[2].lock = "U";
  ASSERT_TRUE(loadScanTable(table, path, reason)) << reason;
  ASSERT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(dir.read(kScanFileName), "");
  expectEntry(table.groups[2], kBlankEntry, "the table is the empty file's");
}

TEST_F(ScanFileTest, SomethingThatIsNoRegularFileIsRefusedAndTheTableKept) {
  struct Case {
    const char* what;
    bool directory;  // else a FIFO, which would hold an open until a writer came
  };
  for (const Case& c : {Case{"a directory", true}, Case{"a FIFO", false}}) {
    SCOPED_TRACE(c.what);
    // The second case needs the same name for a FIFO, so the directory of the first has to go;
    // removing a name that does not exist is harmless.
    std::filesystem::remove(path);
    ASSERT_EQ(c.directory ? ::mkdir(path.c_str(), 0755) : ::mkfifo(path.c_str(), 0644), 0);
    // A mark that a refused load must not disturb, as the table is assigned only once the file has
    // been read.
    table.groups[0].lock = "U";
    EXPECT_FALSE(loadScanTable(table, path, reason));
    EXPECT_NE(reason.find("not a regular file"), std::string::npos) << reason;
    EXPECT_EQ(table.groups[0].lock, "U");
    EXPECT_FALSE(saveScanTable(table, path, reason));
    EXPECT_NE(reason.find("not a regular file"), std::string::npos) << reason;
  }
}

TEST_F(ScanFileTest, AFileThatCannotBeReadIsRefused) {
  dir.write(kScanFileName, fileOfRecords());
  ::chmod(path.c_str(), 0);
  // A superuser can read a file whatever its mode, and the refusal could not be brought about
  // then.
  if (std::ifstream(path)) GTEST_SKIP() << "this user may read any file";
  EXPECT_FALSE(loadScanTable(table, path, reason));
  // Leaves out the first letter so that either capitalisation matches. The word has to come from
  // the system's error, since the general "cannot be read" text does not contain it.
  EXPECT_NE(reason.find("ermission"), std::string::npos) << reason;
}

TEST_F(ScanFileTest, FieldsAreWrittenLeftJustifiedAndBlankPadded) {
  // Short and empty fields show the padding: "5" and "" become "5 " and two blanks, which gives
  // "U5   99". In range 5 the empty lock becomes one blank, giving " 909   " at offset 11 * 7 =
  // 77.
  table.groups[0] = {"U", "5", "", "99"};
  table.groups[1] = {"L", "03", "05", "10"};
  table.ranges[5] = {"", "90", "9", ""};
  ASSERT_TRUE(saveScanTable(table, path, reason)) << reason;
  const std::string file = dir.read(kScanFileName);
  ASSERT_EQ(file.size(), 84u);
  EXPECT_EQ(file.substr(0, 7), "U5   99");
  EXPECT_EQ(file.substr(7, 7), "L030510");
  EXPECT_EQ(file.substr(14, 7), "       ") << "an entry never set";
  EXPECT_EQ(file.substr(77, 7), " 909   ");

  ScanTable again;
  ASSERT_TRUE(loadScanTable(again, path, reason)) << reason;
  expectEntry(again.groups[0], {"U", "5 ", "  ", "99"}, "an empty field reads back as blanks");
  expectEntry(again.groups[1], table.groups[1], "a full entry reads back as it was");
}

TEST_F(ScanFileTest, BytesBehindRecordTwelveAreKept) {
  dir.write(kScanFileName, fileOfRecords() + "tail\r\n");
  ASSERT_TRUE(loadScanTable(table, path, reason)) << reason;
  table.ranges[0].dwell = "99";
  ASSERT_TRUE(saveScanTable(table, path, reason)) << reason;
  std::string expected = fileOfRecords() + "tail\r\n";
  // Range 0 is the seventh record, so its dwell lies at 6 * 7 + 5 = 47. Only these two bytes may
  // differ, and the six bytes of the tail must follow unchanged.
  expected.replace(6 * 7 + 5, 2, "99");
  EXPECT_EQ(dir.read(kScanFileName), expected);
}

TEST_F(ScanFileTest, AFailedSaveLeavesTheOldFileAndNothingBeside) {
  // A directory in the file's place cannot be replaced by a file.
  std::filesystem::create_directory(path);
  table.groups[0].lock = "U";
  EXPECT_FALSE(saveScanTable(table, path, reason));
  EXPECT_FALSE(reason.empty());
  EXPECT_TRUE(std::filesystem::is_directory(path));
  // Would also catch a temporary file that the failed replacement left in the directory.
  expectOnlyFile(dir, kScanFileName);
}

TEST_F(ScanFileTest, AReadOnlyFileIsNotReplaced) {
  dir.write(kScanFileName, fileOfRecords());
  ::chmod(path.c_str(), 0444);
  // Opened for appending because a plain output stream would empty the file if the open succeeded.
  if (std::ofstream(path, std::ios::app)) GTEST_SKIP() << "this user may write read-only files";
  // The file's first record begins with "U", so a save that went through would show in the
  // comparison below.
  table.groups[0].lock = "L";
  EXPECT_FALSE(saveScanTable(table, path, reason));
  EXPECT_EQ(dir.read(kScanFileName), fileOfRecords());
  expectOnlyFile(dir, kScanFileName);
}

}  // namespace
}  // namespace quindle
