/*
 * Tests the file functions on real files in a scratch directory, comparing exact bytes and, in
 * places, the system's own error texts. The fixture writes its input with a plain ofstream, so
 * that set-up does not rest on the code under test, while contentsOf reads back through
 * readWholeFile. FileSizeLimit makes writes fail partway without a full disk. Several tests walk a
 * table of cases and name the case in the failure message.
 */
#include "platform/files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "kit/scratch_directory.h"

namespace quindle {
namespace {

namespace fs = std::filesystem;

// 1 MiB, far above the size of the files read with it, so the limit plays no part in those tests.
constexpr std::size_t kAnyLength = 1 << 20;

// While it lives, files of this process cannot grow past `bytes`: a write
// beyond fails as on a full disk.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    struct sigaction ignore {};
    // SIGXFSZ ends a process by default, so it is ignored before the limit drops; a write past the
    // limit then fails with EFBIG. The hard limit stays as it was, since an ordinary process that
    // lowered it could not raise it again.
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &savedAction_);
    const struct rlimit limit = {bytes, saved_.rlim_max};
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    // The limit goes back before the signal's action, so that the low limit and the default action
    // are not in force together. Both settings belong to the whole process and would otherwise
    // reach the tests that follow.
    setrlimit(RLIMIT_FSIZE, &saved_);
    sigaction(SIGXFSZ, &savedAction_, nullptr);
  }

 private:
  struct rlimit saved_ {};
  struct sigaction savedAction_ {};
};

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override { directory_ = scratch_.path(); }

  std::string path(const std::string& name) const { return directory_ + "/" + name; }
  void put(const std::string& name, const std::string& contents) {
    // The stream is a temporary object, so it is flushed and closed at the end of the statement
    // and the file is complete when put returns.
    std::ofstream(path(name), std::ios::binary) << contents;
  }
  std::string contentsOf(const std::string& name) {
    return readWholeFile(path(name), kAnyLength).value_or("(unreadable)");
  }

  testkit::ScratchDirectory scratch_;
  std::string directory_;
};

TEST_F(FilesTest, RecordsArePaddedCutAndReadBack) {
  RecordFile file;
  ASSERT_TRUE(file.open(path("TEST.MRY"), 5, true)) << file.error();
  EXPECT_TRUE(file.writeRecord(1, "ab"));
  EXPECT_TRUE(file.writeRecord(2, "1234567"));
  EXPECT_TRUE(file.writeRecord(3, "exact"));
  EXPECT_TRUE(file.writeRecord(1, "AB"));  // rewriting keeps the others

  // Written through to the file, not held back in the program.
  EXPECT_EQ(contentsOf("TEST.MRY"), "AB   12345exact");
  EXPECT_EQ(file.length(), 15);
  EXPECT_EQ(file.readRecord(1), "AB   ");
  EXPECT_EQ(file.readRecord(2), "12345");
  EXPECT_EQ(file.readRecord(3), "exact");
  // Three records of 5 bytes end at byte 15, just where record 4 would start, so its read gives no
  // bytes. Numbers below 1 are refused before an offset is worked out.
  EXPECT_EQ(file.readRecord(4), std::nullopt);
  EXPECT_EQ(file.readRecord(0), std::nullopt);
  EXPECT_EQ(file.readRecord(-1), std::nullopt);
  EXPECT_FALSE(file.writeRecord(0, "x"));
}

TEST_F(FilesTest, ShortLastRecordIsNotReturned) {
  put("quindle.def", std::string(21, 'x') + "tail");
  RecordFile file;
  ASSERT_TRUE(file.openForReading(path("quindle.def"), 21)) << file.error();
  EXPECT_EQ(file.length(), 25);
  EXPECT_EQ(file.readRecord(1), std::string(21, 'x'));
  EXPECT_EQ(file.readRecord(2), std::nullopt);
}

TEST_F(FilesTest, RecordPastEndLeavesBlankGap) {
  RecordFile file;
  ASSERT_TRUE(file.open(path("scanmems.def"), 7, true)) << file.error();
  // Record 3 starts at byte 2 * 7 = 14 of a new, empty file, so 14 blanks are written ahead of it.
  EXPECT_TRUE(file.writeRecord(3, "G1"));
  EXPECT_EQ(contentsOf("scanmems.def"), std::string(14, ' ') + "G1     ");
}

TEST_F(FilesTest, RecordFailuresAreReported) {
  RecordFile file;
  EXPECT_FALSE(file.open(path("missing.MRY"), 17));
  EXPECT_EQ(file.error(), path("missing.MRY") + ": No such file or directory");
  // After the failed open the object counts as closed, and each call below answers with its
  // failure value.
  EXPECT_FALSE(file.isOpen());
  EXPECT_EQ(file.length(), -1);
  EXPECT_EQ(file.readRecord(1), std::nullopt);
  EXPECT_FALSE(file.writeRecord(1, "x"));

  // `create` is true here, so the refusal comes from the length 0 and not from the missing file.
  EXPECT_FALSE(file.open(path("zero"), 0, true));

  put("ro.MRY", "0123456789");
  ASSERT_TRUE(file.openForReading(path("ro.MRY"), 5));
  // Record 1 lies inside the file, so there is no gap to fill and it is the write of the record
  // itself that the read-only descriptor refuses.
  EXPECT_FALSE(file.writeRecord(1, "abcde"));
  EXPECT_FALSE(file.error().empty());
  EXPECT_EQ(contentsOf("ro.MRY"), "0123456789");

  // A file that cannot grow: the write must not pass for a success.
  ASSERT_TRUE(file.open(path("full.MRY"), 17, true)) << file.error();
  // Record 2 starts at 17, so the 17 blanks of the gap fit under the limit of 20 and the record
  // gets 3 of its 17 bytes. The next write begins at the limit and fails with EFBIG, which shows
  // that a short write is followed up and not taken for the whole.
  FileSizeLimit full(20);
  EXPECT_FALSE(file.writeRecord(2, "x"));
  EXPECT_NE(file.error().find("File too large"), std::string::npos) << file.error();
}

TEST_F(FilesTest, OnlyRegularFilesAreOpenedReadOrReplaced) {
  // A FIFO would hold an open until a writer came, a device hand out
  // endless bytes or take none.
  ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0644), 0);
  fs::create_directory(path("directory"));
  struct Case {
    std::string name;
    const char* readWriteReason;  // the system's own for a directory
  };
  // Opened for reading, a directory gets as far as the type check; opened for writing, it is
  // refused by open itself. Hence its two different reasons.
  const Case cases[] = {{path("fifo"), "not a regular file"},
                        {path("directory"), "Is a directory"},
                        {"/dev/null", "not a regular file"}};
  for (const Case& c : cases) {
    const std::string& name = c.name;
    SCOPED_TRACE(name);
    RecordFile file;
    EXPECT_FALSE(file.openForReading(name, 17));
    EXPECT_EQ(file.error(), name + ": not a regular file");
    EXPECT_FALSE(file.open(name, 17, true));
    EXPECT_EQ(file.error(), name + ": " + c.readWriteReason);
    EXPECT_EQ(readWholeFile(name, kAnyLength), std::nullopt);
    EXPECT_EQ(readTextLines(name, kAnyLength), std::nullopt);
    std::string error;
    EXPECT_FALSE(replaceFile(name, "x", error));
    EXPECT_EQ(error, name + ": not a regular file");
  }
  // Had replaceFile renamed its temporary over the FIFO, a regular file would stand here now.
  EXPECT_TRUE(fs::is_fifo(path("fifo")));
  // A link to a regular file is the file.
  put("real", "contents");
  fs::create_symlink(path("real"), path("link"));
  EXPECT_EQ(readWholeFile(path("link"), kAnyLength), "contents");
}

TEST_F(FilesTest, LengthOfFiles) {
  put("five", "12345");
  put("empty", "");
  EXPECT_EQ(fileLength(path("five")), 5);
  EXPECT_EQ(fileLength(path("empty")), 0);
  EXPECT_EQ(fileLength(path("missing")), std::nullopt);
  EXPECT_EQ(fileLength(directory_), std::nullopt);
  EXPECT_EQ(readWholeFile(path("missing"), kAnyLength), std::nullopt);
  EXPECT_EQ(readWholeFile(directory_, kAnyLength), std::nullopt);
}

TEST_F(FilesTest, AWholeFileReadTakesNoMoreThanItsLimit) {
  put("limit", std::string(100, 'x'));
  put("over", std::string(101, 'x'));
  // A sparse file of 4 GiB, refused from its length without a byte read.
  put("huge", "");
  // The shift is done in uintmax_t because 4 << 30 does not fit a 32-bit int.
  fs::resize_file(path("huge"), std::uintmax_t{4} << 30);
  struct Case {
    const char* name;
    bool read;
    ReadFailure why;
  };
  const Case cases[] = {
      {"limit", true, ReadFailure::none},
      {"over", false, ReadFailure::tooLong},
      {"huge", false, ReadFailure::tooLong},
      {"missing", false, ReadFailure::failed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts as `failed`, so `none` and `tooLong` can only come from the call.
    ReadFailure why = ReadFailure::failed;
    const std::optional<std::string> contents = readWholeFile(path(c.name), 100, &why);
    EXPECT_EQ(contents.has_value(), c.read);
    EXPECT_EQ(why, c.why);
  }
  EXPECT_EQ(readTextLines(path("over"), 100), std::nullopt);
}

TEST_F(FilesTest, TemporaryNamesAreKnownExactly) {
  EXPECT_EQ(temporaryNameFor("DEMO.MRY", 4242, 3), "DEMO.MRY.~new4242-3");
  struct Case {
    const char* name;
    std::optional<long> writer;
  };
  // The refused names break the form in different places: an attempt above 99, a leading zero,
  // process id 0, an empty number, text after the attempt, an id above 2^22, another mark, and no
  // file name before the mark.
  const Case cases[] = {
      {"DEMO.MRY.~new4242-0", 4242},
      {"DEMO.BAK.~new1-99", 1},
      {"scanmems.def.~new77-12", 77},
      {"DEMO.MRY.~new4242-100", std::nullopt},  // no writer counts that far
      {"DEMO.MRY.~new04242-0", std::nullopt},
      {"DEMO.MRY.~new4242-01", std::nullopt},
      {"DEMO.MRY.~new0-0", std::nullopt},
      {"DEMO.MRY.~new4242-", std::nullopt},
      {"DEMO.MRY.~new-0", std::nullopt},
      {"DEMO.MRY.~new4242-0~", std::nullopt},
      {"DEMO.MRY.~new4242-0.bak", std::nullopt},
      {"DEMO.MRY.~new99999999999-0", std::nullopt},
      {"DEMO.MRY.~old4242-0", std::nullopt},
      {".~new4242-0", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(writerOfTemporary(c.name), c.writer) << c.name;
}

TEST_F(FilesTest, TheSweepRemovesOnlyTemporariesOfWritersThatAreGone) {
  const long gone = testkit::idOfNoProcess();
  const long running = ::getpid();
  const std::string goneMemory = temporaryNameFor("DEMO.MRY", gone, 0);
  const std::string goneBackup = temporaryNameFor("DEMO.BAK", gone, 1);
  // The first name carries this process's own id, which kill finds running. The second has "0x"
  // where the attempt number belongs, so it is no temporary's name although its process is gone.
  const std::vector<std::string> kept = {
      temporaryNameFor("DEMO.MRY", running, 0),  // a write in progress
      "DEMO.MRY.~new" + std::to_string(gone) + "-0x",
      "DEMO.MRY",
  };
  for (const std::string& name : kept) put(name, "x");
  put(goneMemory, "x");
  put(goneBackup, "x");
  // A link of a temporary's name is not followed, nor removed; nor is a
  // directory of such a name.
  put("target", "x");
  const std::string goneLink = temporaryNameFor("LINK.MRY", gone, 0);
  const std::string goneDirectory = temporaryNameFor("DIR.MRY", gone, 0);
  fs::create_symlink(path("target"), path(goneLink));
  fs::create_directory(path(goneDirectory));

  const std::vector<LeftoverTemporary> swept = sweepLeftoverTemporaries(directory_);
  ASSERT_EQ(swept.size(), 2u);
  // Name order puts DEMO.BAK ahead of DEMO.MRY, although it was created later.
  EXPECT_EQ(swept[0].name, goneBackup);
  EXPECT_EQ(swept[1].name, goneMemory);
  EXPECT_EQ(swept[0].error + swept[1].error, "");
  EXPECT_FALSE(fs::exists(path(goneMemory)));
  EXPECT_FALSE(fs::exists(path(goneBackup)));
  for (const std::string& name : kept) EXPECT_TRUE(fs::exists(path(name))) << name;
  EXPECT_TRUE(fs::is_symlink(path(goneLink)));
  EXPECT_EQ(contentsOf("target"), "x");
  EXPECT_TRUE(fs::is_directory(path(goneDirectory)));
  // The link and the directory are still there, so the empty result also shows that entries passed
  // over are not reported.
  EXPECT_TRUE(sweepLeftoverTemporaries(directory_).empty()) << "nothing left to sweep";
}

TEST_F(FilesTest, ReplaceFileSwapsContentsAndKeepsPermissions) {
  put("quindle.def", "old");
  ::chmod(path("quindle.def").c_str(), 0640);
  std::string error;
  ASSERT_TRUE(replaceFile(path("quindle.def"), "new contents", error)) << error;
  // The explicit length 3 keeps the zero byte and the "b" after it; made from the bare literal,
  // the string would end after "a".
  ASSERT_TRUE(replaceFile(path("fresh.MRY"), std::string("a\0b", 3), error)) << error;

  EXPECT_EQ(contentsOf("quindle.def"), "new contents");
  EXPECT_EQ(contentsOf("fresh.MRY"), std::string("a\0b", 3));
  EXPECT_EQ(fs::status(path("quindle.def")).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // Nothing but the two files is left beside them.
  EXPECT_EQ(std::distance(fs::directory_iterator(directory_), fs::directory_iterator()), 2);
}

TEST_F(FilesTest, FailedReplaceLeavesOldFileAndNoLeftovers) {
  std::string error;
  // stat fails in the missing directory, so the target counts as a new file, and creating the
  // temporary then fails with ENOENT. As that is not EEXIST, no further attempt is made.
  EXPECT_FALSE(replaceFile(path("no-such-dir/quindle.def"), "x", error));
  EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;

  // /proc takes no new files. The test asks for some reason to be given but not for a particular
  // text.
  EXPECT_FALSE(replaceFile("/proc/quindle-test", "x", error));
  EXPECT_FALSE(error.empty());

  // The new file cannot be written whole.
  put("target", "old");
  {
    // The temporary takes 10 of the 100 bytes before the next write fails. It must then be removed
    // again, which the count of 1 below checks. The inner block lifts the limit before the results
    // are looked at.
    FileSizeLimit full(10);
    EXPECT_FALSE(replaceFile(path("target"), std::string(100, 'x'), error));
  }
  EXPECT_NE(error.find("File too large"), std::string::npos) << error;
  EXPECT_EQ(contentsOf("target"), "old");
  EXPECT_EQ(std::distance(fs::directory_iterator(directory_), fs::directory_iterator()), 1);
}

TEST_F(FilesTest, TextLinesWithEitherLineEnd) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  };
  // A line end closes a line and does not open another, so a text that ends in one has no extra
  // empty line at the end: "\n" is one empty line and "" is none.
  const Case cases[] = {
      {"A.MRY\nB.MRY\n", {"A.MRY", "B.MRY"}},
      {"A.MRY\r\nB.MRY\r\n", {"A.MRY", "B.MRY"}},
      {"A.MRY\r\nB.MRY", {"A.MRY", "B.MRY"}},  // last line without an end
      {"A\nB\r\n\nC", {"A", "B", "", "C"}},
      {"in\rside\n", {"in\rside"}},  // a lone CR is text
      {"", {}},
      {"\n", {""}},
  };
  for (const Case& c : cases) {
    put("QUINDLE1.DAT", c.text);
    EXPECT_EQ(readTextLines(path("QUINDLE1.DAT"), kAnyLength), c.lines)
        << testing::PrintToString(c.text);
  }
  EXPECT_EQ(readTextLines(path("missing"), kAnyLength), std::nullopt);
}

TEST_F(FilesTest, DeleteFile) {
  put("QUINDLE1.DAT", "x");
  EXPECT_TRUE(deleteFile(path("QUINDLE1.DAT")));
  EXPECT_FALSE(fs::exists(path("QUINDLE1.DAT")));
  // The file is already gone, so unlink fails and the second call reports it.
  EXPECT_FALSE(deleteFile(path("QUINDLE1.DAT")));
}

TEST_F(FilesTest, FilesOfAnExtensionInAnyCaseSortedByName) {
  // "x.mry.bak" has the extension in the middle and "MRY" lacks the dot, being shorter than the
  // extension itself; neither may be listed.
  for (const char* name : {"b.mry", "A.MRY", "c.Mry", "a.mry", "notes.txt", "x.mry.bak", "MRY"}) {
    put(name, "x");
  }
  fs::create_directory(path("folder.MRY"));
  fs::create_symlink(path("b.mry"), path("linked.MRY"));
  fs::create_symlink(path("missing"), path("dangling.MRY"));
  // "A.MRY" and "a.mry" are equal but for case, so their bytes decide and the capital comes first.
  // The directory and the link that leads nowhere have the right ending but are no regular files.
  EXPECT_EQ(filesWithExtension(directory_, ".MRY"),
            (std::vector<std::string>{"A.MRY", "a.mry", "b.mry", "c.Mry", "linked.MRY"}));
  EXPECT_EQ(filesWithExtension(path("missing"), ".MRY"), std::nullopt);
}

TEST_F(FilesTest, NameOnDiskPrefersTheExactNameThenAnyCase) {
  put("contest.mry", "x");
  put("Both.MRY", "x");
  put("BOTH.MRY", "x");
  struct Case {
    const char* asked;
    const char* found;
  };
  // "both.mry" has two candidates, and "BOTH.MRY" wins as the first in name order. "NEW.MRY"
  // matches no entry, and "../contest.mry" holds a slash, so both come back as given.
  const Case cases[] = {
      {"CONTEST.MRY", "contest.mry"}, {"contest.mry", "contest.mry"},
      {"BOTH.MRY", "BOTH.MRY"},       {"both.mry", "BOTH.MRY"},
      {"NEW.MRY", "NEW.MRY"},         {"../contest.mry", "../contest.mry"},
  };
  for (const Case& c : cases) EXPECT_EQ(nameOnDisk(directory_, c.asked), c.found) << c.asked;
}

}  // namespace
}  // namespace quindle
