// Start-up against a serial port that never answers, and with unusable files.
#include "core/startup.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "kit/radio_world.h"
#include "kit/scratch_directory.h"
#include "kit/test_world.h"
#include "platform/files.h"
#include "program/program.h"
#include "views/title_screen.h"

namespace quindle {
namespace {

using testkit::cellsText;
using testkit::rowText;
using testkit::TestWorld;
using testkit::WorldStalled;

// Exactly 21 characters, the length start-up insists on. The DEMO in it makes DEMO.MRY the memory
// file, so the two names in these tests must change together.
const std::string kConfig = "1DEMO            1721";
// A file's length in a case: something else stands there.
constexpr int kFifo = -2;
// Like -1 for a missing file, these values are negative, so the length checks in prepare write no
// regular file over what was made.
constexpr int kDirectory = -3;
constexpr int kLinkLoop = -4;  // a symbolic link to itself

// Each test gets a TestWorld of its own with no files written yet; a test that needs them calls
// writeFiles before it runs the program.
struct StartupTest : ::testing::Test {
  TestWorld world;
  void writeFiles(const std::string& config = kConfig,
                  const std::string& memory = testkit::emptyMemoryFile()) {
    world.directory.write("quindle.def", config);
    world.directory.write("DEMO.MRY", memory);
  }
  // Runs until the program waits for something the test did not script.
  void runUntilStalled() { EXPECT_THROW(runProgram(world.program), WorldStalled); }
  std::string shownRow(int row) { return rowText(world.shownPage(), row); }
};

// Each case runs twice in separate worlds: once without a key, to read the message while it
// stands, and once with a key, to see how the program ends.
TEST_F(StartupTest, UnusableFilesStopWithTheMessageNamingTheFileAndNeverTouchThePort) {
  struct Case {
    const char* what;
    int configLength;  // -1: no file
    int memoryLength;
    std::string problem;  // row 6: the file and what is wrong with it
  };
  // A memory record is 17 bytes, so one short is 1870 - 17 = 1853 and one long is 1870 + 17 =
  // 1887.
  const Case cases[] = {
      {"empty quindle.def", 0, kMemoryFileLength,
       "quindle.def is 0 bytes; it must be exactly 21, with no line end"},
      {"quindle.def one byte short", 20, kMemoryFileLength,
       "quindle.def is 20 bytes; it must be exactly 21, with no line end"},
      {"quindle.def with a line end", 22, kMemoryFileLength,
       "quindle.def is 22 bytes; it must be exactly 21, with no line end"},
      {"quindle.def twice as long", 42, kMemoryFileLength,
       "quindle.def is 42 bytes; it must be exactly 21, with no line end"},
      {"no quindle.def", -1, kMemoryFileLength,
       "quindle.def is missing from the working directory"},
      {"memory file one record short", 21, 1853,
       "memory file DEMO.MRY is 1853 bytes; it must be exactly 1870"},
      {"memory file one record long", 21, 1887,
       "memory file DEMO.MRY is 1887 bytes; it must be exactly 1870"},
      {"no memory file", 21, -1, "memory file DEMO.MRY is missing from the working directory"},
      // A FIFO would hold an open for reading until a writer came.
      {"quindle.def a FIFO", kFifo, kMemoryFileLength, "quindle.def is a FIFO, not a file"},
      {"memory file a FIFO", 21, kFifo, "memory file DEMO.MRY is a FIFO, not a file"},
      {"memory file a directory", 21, kDirectory,
       "memory file DEMO.MRY is a directory, not a file"},
      {"quindle.def a link to itself", kLinkLoop, kMemoryFileLength,
       "quindle.def cannot be read: Too many levels of symbolic links"},
  };
  // Sets up both files of a case. A failing ASSERT_EQ returns from this lambda only, so the case
  // still runs afterwards.
  auto prepare = [](TestWorld& w, const Case& c) {
    for (const auto& [length, name] :
         {std::pair{c.configLength, "quindle.def"}, std::pair{c.memoryLength, "DEMO.MRY"}}) {
      const std::string path = w.directory.file(name);
      // Ordinary lengths and -1 make nothing here and give 0, which passes the check below.
      // Linking a path to itself is what brings the "Too many levels" error when it is opened.
      const int made = length == kFifo        ? ::mkfifo(path.c_str(), 0644)
                       : length == kDirectory ? ::mkdir(path.c_str(), 0755)
                       : length == kLinkLoop  ? ::symlink(path.c_str(), path.c_str())
                                              : 0;
      ASSERT_EQ(made, 0) << path;
    }
    if (c.configLength >= 0) {
      std::string config = kConfig;
      // Length 20 cuts the last character, 22 adds one line end, 42 adds 21 of them, and 0 leaves
      // an empty file.
      config.resize(static_cast<std::size_t>(c.configLength), '\n');
      w.directory.write("quindle.def", config);
    }
    if (c.memoryLength >= 0) {
      std::string memory = testkit::emptyMemoryFile();
      memory.resize(static_cast<std::size_t>(c.memoryLength), ' ');
      w.directory.write("DEMO.MRY", memory);
    }
  };
  for (const Case& c : cases) {
    TestWorld waiting;
    prepare(waiting, c);
    // The stall is the expected end: no key is scripted, so the message is still on the page for
    // the checks that follow.
    EXPECT_THROW(runProgram(waiting.program), WorldStalled) << c.what << ": waits for a key";
    const Page& page = waiting.shownPage();
    for (int row = 1; row <= 4; ++row) {
      // Screen rows count from 1 and kSetupMessage from 0, so row 1 is compared with entry 0. Only
      // the message's own length is compared.
      std::string line = kSetupMessage[row - 1];
      EXPECT_EQ(rowText(page, row).substr(0, line.size()), line) << c.what;
    }
    EXPECT_EQ(rowText(page, 5), std::string(80, ' ')) << c.what;
    // Padding to the full 80 columns also proves that nothing follows the message. The problem
    // text must not exceed 80 characters, or the unsigned subtraction would wrap.
    EXPECT_EQ(rowText(page, 6), c.problem + std::string(80 - c.problem.size(), ' ')) << c.what;
    EXPECT_EQ(waiting.fakeSerial.opens, 0) << c.what;

    TestWorld keyed;  // the same case, answered with a key
    prepare(keyed, c);
    keyed.keyboard.type("x");
    // Any key ends the program with status 1, and the blank row 6 shows that the message was taken
    // off the screen.
    EXPECT_EQ(runProgram(keyed.program), 1) << c.what;
    EXPECT_EQ(rowText(keyed.shownPage(), 6), std::string(80, ' ')) << c.what;
    EXPECT_EQ(keyed.fakeSerial.opens, 0) << c.what;
  }
}

// A write killed half-way leaves its temporary; the next start removes it
// before the files are checked, and only it.
TEST_F(StartupTest, TemporariesOfWritersThatAreGoneAreSweptFirst) {
  // Three names that differ in one respect each: the first belongs to a process that does not
  // exist, the second to this running test, and the third has no live process either but ends in
  // "-x" instead of a number. Only the first may go.
  const std::string gone = temporaryNameFor("DEMO.MRY", testkit::idOfNoProcess(), 0);
  const std::string running = temporaryNameFor("DEMO.MRY", ::getpid(), 0);
  const std::string alike = "DEMO.MRY.~new" + std::to_string(testkit::idOfNoProcess()) + "-x";
  // With the memory file missing, start-up stops at its file message, so the sweep must have
  // happened before that check.
  world.directory.write("quindle.def", kConfig);  // and no DEMO.MRY
  for (const std::string& name : {gone, running, alike}) world.directory.write(name, "x");
  runUntilStalled();
  EXPECT_FALSE(std::filesystem::exists(world.directory.file(gone)));
  EXPECT_TRUE(std::filesystem::exists(world.directory.file(running)));
  EXPECT_TRUE(std::filesystem::exists(world.directory.file(alike)));
  EXPECT_EQ(shownRow(6).substr(0, 32), "memory file DEMO.MRY is missing ") << "said as before";
}

TEST_F(StartupTest, SilentRadioShowsTheErrorBoxAfterThreeSecondsWithThreeBeeps) {
  writeFiles();
  runUntilStalled();
  EXPECT_EQ(world.fakeSerial.written, "if;if;");
  EXPECT_EQ(world.console.beeps, 3);
  const Page& page = world.shownPage();
  // Columns 29 to 53 are 25 cells: a corner, 23 cells of edge and the other corner.
  EXPECT_EQ(cellsText(page, 3, 29, 53), "\xC9" + std::string(23, '\xCD') + "\xBB");
  EXPECT_EQ(cellsText(page, 4, 33, 49), "I/O ERROR: COMM 1");
  EXPECT_EQ(cellsText(page, 6, 31, 50), "The TS-440S does not");
  EXPECT_EQ(cellsText(page, 13, 31, 50), "or ESC for DOS exit.");
  EXPECT_EQ(cellsText(page, 15, 29, 29), "\xC8");
  // The first "if;" is given time to be answered, then the second one 3 s.
  EXPECT_GE(world.clock.now(), 3 * kMicrosPerSecond);
  // With three seconds spent on the second "if;", this leaves less than one for the first.
  EXPECT_LT(world.clock.now(), 4 * kMicrosPerSecond);
}

TEST_F(StartupTest, EscOnTheErrorBoxEndsWithoutSendingAnythingMore) {
  writeFiles();
  // The box appears between three and four seconds in, so a key at five seconds answers the box
  // and nothing earlier.
  world.keyboard.type(keys::character(keys::kEsc), 5 * kMicrosPerSecond);
  EXPECT_EQ(runProgram(world.program), 1) << "the program did not finish its work";
  EXPECT_EQ(world.fakeSerial.written, "if;if;") << "no ai0; or rx; on this way out";
  EXPECT_FALSE(world.fakeSerial.isOpen());
  // Row 4 held the "I/O ERROR" line, so a blank row shows that the box was cleared.
  EXPECT_EQ(shownRow(4), std::string(80, ' '));
}

TEST_F(StartupTest, AnyOtherKeyRestartsFromTheTitleScreen) {
  writeFiles();
  world.keyboard.type(keys::character(keys::kEnter), 5 * kMicrosPerSecond);
  // Only one key is scripted. It answers the first box, and the run stalls at the second, which is
  // why opens, commands and beeps are all double those of a single silent start.
  runUntilStalled();
  EXPECT_EQ(world.fakeSerial.opens, 2);
  EXPECT_EQ(world.fakeSerial.written, "if;if;if;if;");
  EXPECT_EQ(world.console.beeps, 6);
  // The start-up title was drawn again under the new error box.
  EXPECT_EQ(cellsText(world.shownPage(), 22, 1, 1), "\xC9");
}

TEST_F(StartupTest, PortThatWillNotOpenLeadsToTheErrorBoxNotACrash) {
  writeFiles();
  world.fakeSerial.failOpen = true;
  // One second is late enough here, because a port that fails to open leaves no reply to wait for.
  world.keyboard.type(keys::character(keys::kEnter), kMicrosPerSecond);
  runUntilStalled();
  EXPECT_EQ(world.fakeSerial.opens, 2) << "Enter retried from the start";
  EXPECT_EQ(cellsText(world.shownPage(), 4, 33, 49), "I/O ERROR: COMM 1");
  // The detail line fills the 23 cells inside the box: 9 characters of "not found" and 14 blanks.
  EXPECT_EQ(cellsText(world.shownPage(), 14, 30, 52), "not found" + std::string(14, ' '));
  EXPECT_EQ(world.fakeSerial.written, "");
}

}  // namespace
}  // namespace quindle
