// A scan is refused before it starts when it would never come to a dwell or
// a sweep step, the only places where Esc can stop it.
#include "scan/scan_start.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "kit/session_keys.h"
#include "kit/test_world.h"
#include "memfiles/memory_table.h"
#include "platform/decimal_text.h"
#include "program/program.h"
#include "scanfiles/scan_table.h"

namespace quindle {
namespace {

using testkit::cellsText;
using Records = std::vector<const char*>;  // 7-byte records, entry 0 first

// Builds the record as text and lets entryOfRecord parse it. The period after the kind letter is
// the lock mark; a blank leaves the entry free. `index` is a memory index, not a channel: a
// channel of 90 or more has one for each half. `frequency` is nine characters wide, with a leading
// blank below 10 MHz.
void setImage(MemoryTable& memory, int index, bool locked, const char* frequency) {
  char image[32];
  std::snprintf(image, sizeof image, "%02d%c%c%s USB", channelOfIndex(index), kindLetterOf(index),
                locked ? '.' : ' ', frequency);
  setEntry(memory, index, entryOfRecord(index, image));
}

// Every channel empty and free, but 10-12 and the receive half of 95 locked
// out, the transmit half of 96 locked out, and 20-22 on 14.000.00, 14.000.50
// and 14.000.00.
MemoryTable testMemory() {
  MemoryTable memory;
  for (int i = 0; i < kMemoryEntries; ++i) setImage(memory, i, false, " 0.000.00");
  // The halves of 95 and 96 carry opposite marks, so a lookup that took the transmit half would
  // get both channels wrong.
  for (int i : {10, 11, 12, memoryIndexOf(95), memoryIndexOf(96, true)}) {
    setImage(memory, i, true, " 0.000.00");
  }
  // Channels 20 and 22 differ in number but not in frequency, which gives a range without a step;
  // 20 and 21 give one with steps.
  setImage(memory, 20, false, "14.000.00");
  setImage(memory, 21, false, "14.000.50");
  setImage(memory, 22, false, "14.000.00");
  return memory;
}

// Entries from records; the rest locked.
ScanTable tableOf(const Records& groups, const Records& ranges) {
  ScanTable table;
  // Entries a case does not name must not count, so all start locked. A list may hold at most six
  // records, because the loops below index the arrays unchecked.
  for (auto& entry : table.groups) entry = ScanEntry("L000000");
  for (auto& entry : table.ranges) entry = ScanEntry("L000000");
  for (std::size_t k = 0; k < groups.size(); ++k) table.groups[k] = ScanEntry(groups[k]);
  for (std::size_t k = 0; k < ranges.size(); ++k) table.ranges[k] = ScanEntry(ranges[k]);
  return table;
}

// U1209 runs through 12, 11 and 10, all locked out, and reaches a dwell at 9, so a walk that could
// go upward alone would miss it. Blank channels read as 0 and 0: as a group that is the free
// channel 0, as a range it is one frequency and no step. For the kind `both`, one entry of either
// table is enough.
TEST(ScanStartTest, AScanMayStartOnlyWhenItComesToADwellOrASweepStep) {
  struct Case {
    const char* what;
    Records groups;
    Records ranges;
    ScanKind kind;
    bool reaches;
  };
  const Case cases[] = {
      {"groups: none unlocked", {"L0305  "}, {}, ScanKind::groups, false},
      {"groups: an unlocked group of free channels", {"U0305  "}, {}, ScanKind::groups, true},
      {"groups: only \"U\" is unlocked", {"u0305  ", "x0305  "}, {}, ScanKind::groups, false},
      {"groups: every channel locked out", {"U1012  "}, {}, ScanKind::groups, false},
      {"groups: downward from 12 comes to 09", {"U1209  "}, {}, ScanKind::groups, true},
      {"groups: one channel, locked out", {"U1111  "}, {}, ScanKind::groups, false},
      {"groups: one channel, free", {"U1313  "}, {}, ScanKind::groups, true},
      {"groups: 95 takes the mark of its receive half", {"U9595  "}, {}, ScanKind::groups, false},
      {"groups: 96's receive half is free", {"U9696  "}, {}, ScanKind::groups, true},
      {"groups: blank channels count as 00", {"U      "}, {}, ScanKind::groups, true},
      {"groups: a group late in the table",
       {"L0305  ", "L0305  ", "L0305  ", "L0305  ", "L0305  ", "U0303  "},
       {},
       ScanKind::groups,
       true},
      {"groups: a range with steps does not count", {}, {"U2021  "}, ScanKind::groups, false},
      {"ranges: only groups unlocked", {"U0305  "}, {}, ScanKind::ranges, false},
      {"ranges: two frequencies", {}, {"U2021  "}, ScanKind::ranges, true},
      {"ranges: two frequencies, downward", {}, {"U212099"}, ScanKind::ranges, true},
      {"ranges: one frequency, no step", {}, {"U2022  "}, ScanKind::ranges, false},
      {"ranges: blank channels are both 00", {}, {"U      "}, ScanKind::ranges, false},
      {"ranges: a locked range", {}, {"L2021  "}, ScanKind::ranges, false},
      {"both: locked-out groups and a range with steps",
       {"U1012  "},
       {"U2021  "},
       ScanKind::both,
       true},
      {"both: locked-out groups and a range without",
       {"U1012  "},
       {"U2022  "},
       ScanKind::both,
       false},
      {"both: a group and no range", {"U0305  "}, {}, ScanKind::both, true},
      {"both: nothing unlocked", {}, {}, ScanKind::both, false},
  };
  const MemoryTable memory = testMemory();
  for (const Case& c : cases) {
    EXPECT_EQ(scanReachesAWait(tableOf(c.groups, c.ranges), memory, c.kind), c.reaches) << c.what;
  }
}

// The halves of 93 get different frequencies and opposite marks, so each lookup shows which half
// it read. The last two digits count tens of hertz: 14.000.50 is 14,000,500.
TEST(ScanStartTest, StoredFrequenciesAndLockMarksComeFromTheReceiveHalf) {
  MemoryTable memory = testMemory();
  setImage(memory, memoryIndexOf(93), false, " 7.040.00");
  setImage(memory, memoryIndexOf(93, true), true, "21.300.00");
  EXPECT_EQ(storedFrequency(memory, 93), 7'040'000);
  EXPECT_FALSE(channelLockedOut(memory, 93));
  EXPECT_EQ(storedFrequency(memory, 21), 14'000'500);
  // Channel 100 is just past the last one: it must come back locked and with frequency 0.
  EXPECT_TRUE(channelLockedOut(memory, 100)) << "no such channel";
  EXPECT_EQ(storedFrequency(memory, 100), 0);
  EXPECT_EQ(numericValue(""), 0);
  EXPECT_EQ(numericValue("  "), 0);
  EXPECT_EQ(numericValue("07"), 7);
}

TEST(ScanStartTest, ARefusedScanSaysSoWhereTheOperatorLooks) {
  struct Case {
    int displayMode;
    int row;
    int first;
    const char* message;
  };
  const Case cases[] = {
      {0, 22, 5, "Nothing to scan"},
      {1, 25, 1, "Nothing to scan.  Press any key to continue."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.displayMode);
    testkit::TestWorld world;
    Program& program = world.program;
    program.screen.displayMode = testkit::displayModeOf(c.displayMode);
    program.memory = testMemory();
    program.scanTable = tableOf({"U1012  "}, {"U2022  "});
    // With an x in each cell, blanks found later prove erasing, and an x left standing proves a
    // cell untouched.
    for (auto& page : program.screen.pages) page.fill(Cell{'x', 7, 0});
    std::string shown;
    std::string prompt;
    // scanMayStart does not return until a key comes, so the screen has to be read from an action
    // set up beforehand: the look falls at half a second and the key at one second, while the
    // message is still up.
    world.actions.at(kSecond / 2, [&] {
      const int last = c.first + static_cast<int>(std::string(c.message).size()) - 1;
      shown = cellsText(world.shownPage(), c.row, c.first, last);
      prompt = cellsText(world.shownPage(), 23, 5, 17);
    });
    world.keyboard.type("k", kSecond);
    EXPECT_FALSE(scanMayStart(program, ScanKind::both));
    EXPECT_EQ(shown, c.message);
    // The normal mode clears columns 2-24 of the two message rows and must leave row 21 above them
    // alone; the full-list mode clears row 25 over its whole width.
    if (c.displayMode == 0) {
      EXPECT_EQ(prompt, "Press any key");
      EXPECT_EQ(cellsText(world.shownPage(), 22, 2, 24), std::string(23, ' ')) << "erased";
      EXPECT_EQ(cellsText(world.shownPage(), 23, 2, 24), std::string(23, ' '));
      EXPECT_EQ(cellsText(world.shownPage(), 21, 2, 24), std::string(23, 'x')) << "the prompt row";
    } else {
      EXPECT_EQ(cellsText(world.shownPage(), 25, 1, 80), std::string(80, ' ')) << "erased";
    }
    EXPECT_EQ(world.console.beeps, 3);
    EXPECT_TRUE(world.keyboard.empty()) << "the key was taken";
  }
}

// No key is queued, because a scan that may start must not ask for one.
TEST(ScanStartTest, AScanThatReachesAWaitStartsWithoutAWord) {
  testkit::TestWorld world;
  Program& program = world.program;
  program.memory = testMemory();
  program.scanTable = tableOf({"U0305  "}, {});
  const Page before = world.shownPage();
  EXPECT_TRUE(scanMayStart(program, ScanKind::groups));
  EXPECT_EQ(world.shownPage(), before);
  EXPECT_EQ(world.console.beeps, 0);
}

}  // namespace
}  // namespace quindle
