// The memory table: channel numbering, records read as entries and built
// from them, and the memory file as loaded, saved and changed record by
// record.
#include "memfiles/memory_table.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

#include "kit/scratch_directory.h"
#include "kit/test_world.h"
#include "ops/memory_writes.h"
#include "platform/files.h"
#include "program/program.h"

namespace quindle {
namespace {

using testkit::cellsText;
using testkit::TestWorld;
using testkit::WorldStalled;

// Each name is padded to three characters, so a record built from it stays 17 bytes long. The
// order matches the numbers kRecordCases gives as modes: blank is 0, LSB 1, USB 2, up to FSK at 6.
const char* const kModeNames[] = {"   ", "LSB", "USB", "CW ", "FM ", "AM ", "FSK"};

// A record image that differs from every other index's.
std::string imageFor(int index) {
  // Index 101 gives channel 95, kind "t", lock mark blank (101 % 3 is 2), 1 + 14 = 15 MHz, 707
  // kHz, 01 and mode 3, so "95t 15.707.01 CW ". Channel and kind alone make each image unique. The
  // megahertz run from 1 to 29 and are padded with a blank, as the program writes them, so every
  // image reads as an entry and none is kept raw.
  char text[32];
  std::snprintf(text, sizeof text, "%02d%c%c%2d.%03d.%02d %s", channelOfIndex(index),
                kindLetterOf(index), index % 3 == 0 ? '.' : ' ', 1 + index % 29, (index * 7) % 1000,
                index % 100, kModeNames[index % 7]);
  return text;
}

// The file record of imageFor(index), with `spare` in the spare byte.
std::string recordFor(int index, char spare = ' ') {
  // Writing to byte 13 relies on the image being a full record: 2 + 1 + 1 + 9 characters stand
  // before it and the three of the mode behind it.
  std::string record = imageFor(index);
  record[13] = spare;
  return record;
}

// With the default blank this is exactly what saving a table filled from imageFor must produce, so
// the tests use it as the expected file. Any other spare byte gives a file that loads to the same
// table but differs from it on disk.
std::string fileOfRecords(char spare = ' ') {
  std::string file;
  for (int i = 0; i < kMemoryEntries; ++i) file += recordFor(i, spare);
  return file;
}

// The tests here work on a whole program in a scratch directory, built afresh for each test.
// `world` has to be declared before `program`, because the reference is bound to a member of it.
struct MemoryTableTest : ::testing::Test {
  TestWorld world;
  Program& program = world.program;
  MemoryTableTest() { program.core.memoryFileName = "DEMO.MRY"; }

  // Fills the table in memory only. No file exists until a test writes or saves one, so a test can
  // give the file and the table different contents.
  void fillTable() {
    for (int i = 0; i < kMemoryEntries; ++i)
      setEntry(program.memory, i, entryOfRecord(i, imageFor(i)));
  }
  // The entry's texts as the memory list shows them.
  std::string image(int index) { return memoryEntryText(index, entryAt(program.memory, index)); }
  // The 15 character form: channel, lock mark, frequency, then "." for a transmit half or a blank,
  // and the first two letters of the mode. It has no kind letter, so that "." is what tells the
  // halves of 90 to 99 apart.
  std::string shortForm(int index) {
    return memoryShortForm(index, entryAt(program.memory, index));
  }
  // Reads the file on disk, not the table, so it shows what was really written.
  std::string file() { return world.directory.read("DEMO.MRY"); }
  // Cuts one record out of file contents by position: record 7 starts at byte 7 * 17 = 119.
  // Contents that end before that position make substr throw.
  std::string record(const std::string& contents, int index) {
    return contents.substr(static_cast<std::size_t>(index) * kMemoryRecordLength,
                           kMemoryRecordLength);
  }
  void fillScreen(char c) {
    for (auto& page : program.screen.pages) page.fill(Cell{static_cast<std::uint8_t>(c), 7, 0});
  }
};

TEST(MemoryIndexTest, ChannelsAndIndicesMapBothWays) {
  struct Case {
    int channel;
    int receiveIndex;  // or the only one
    int transmitIndex;
  };
  // From channel 90 on, each channel takes two indices: the receive half is at 90 + 2 * (channel -
  // 90) and the transmit half right behind it. Channel 95 is therefore 100 and 101. Below 90 both
  // lookups give the same index.
  const Case cases[] = {
      {0, 0, 0}, {89, 89, 89}, {90, 90, 91}, {91, 92, 93}, {95, 100, 101}, {99, 108, 109},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(memoryIndexOf(c.channel), c.receiveIndex) << c.channel;
    EXPECT_EQ(memoryIndexOf(c.channel, true), c.transmitIndex) << c.channel;
    EXPECT_EQ(channelOfIndex(c.receiveIndex), c.channel);
    EXPECT_EQ(channelOfIndex(c.transmitIndex), c.channel);
  }
  struct Kind {
    int index;
    char letter;
  };
  // The values stand on both sides of the change at 90 and at the two ends of the table. In the
  // upper part even indices are receive halves and odd ones transmit halves.
  for (Kind k : {Kind{0, 'f'}, Kind{89, 'f'}, Kind{90, 'r'}, Kind{91, 't'}, Kind{108, 'r'},
                 Kind{109, 't'}}) {
    EXPECT_EQ(kindLetterOf(k.index), k.letter) << k.index;
    EXPECT_EQ(isTransmitHalf(k.index), k.letter == 't') << k.index;
  }
  // Every index belongs to exactly one channel and half.
  for (int index = 0; index < kMemoryEntries; ++index) {
    EXPECT_EQ(memoryIndexOf(channelOfIndex(index), isTransmitHalf(index)), index) << index;
  }
  // Channels end at 99 while indices end at 109, so the first value outside differs between the
  // two directions. Both answer -1 rather than a neighbouring slot.
  for (int outside : {-1, 100}) EXPECT_EQ(memoryIndexOf(outside), -1) << outside;
  for (int outside : {-1, 110}) EXPECT_EQ(channelOfIndex(outside), -1) << outside;
}

// Records as the file holds them, each read as an entry of its place and
// written back byte for byte; the records that do not read as an entry are
// kept as they stand, with what can be read from them.
struct RecordCase {
  const char* what;
  int index;
  const char* record;
  // Nothing stands both for an empty channel and for a frequency that could not be read. Only
  // `kept` tells the two apart.
  std::optional<long> hertz;
  // The number of the Mode value; 0 is Mode::none, which also stands for a mode that could not be
  // read.
  int mode;
  bool locked;
  bool kept;  // does not read as an entry
};
// Frequency and mode are read together or not at all: the "SSB" record has a good frequency, yet
// gives none because its mode is unknown. "04.074.00" does read, as 4'074'000, but is kept because
// the program writes a blank for the leading zero. A blank frequency counts as empty, so its LSB
// is still read. The string with the control byte is split in two because a hex escape takes in
// every hex digit that follows it, here the 4.
const RecordCase kRecordCases[] = {
    {"USB", 0, "00f 14.074.00 USB", 14'074'000, 2, false, false},
    {"CW, locked", 1, "01f. 7.030.00 CW ", 7'030'000, 3, true, false},
    {"LSB, lowest frequency", 2, "02f  0.030.00 LSB", 30'000, 1, false, false},
    {"FM, highest frequency", 3, "03f 29.999.99 FM ", 29'999'990, 4, false, false},
    {"AM", 4, "04f  5.000.00 AM ", 5'000'000, 5, false, false},
    {"FSK", 5, "05f 14.080.00 FSK", 14'080'000, 6, false, false},
    {"empty", 6, "06f  0.000.00    ", std::nullopt, 0, false, false},
    {"empty, locked", 7, "07f. 0.000.00    ", std::nullopt, 0, true, false},
    {"a frequency without a mode", 8, "08f 10.000.00    ", 10'000'000, 0, false, false},
    {"a mode without a frequency", 9, "09f  0.000.00 USB", std::nullopt, 2, false, false},
    {"tens of hertz below 30 kHz", 10, "10f  0.000.01 AM ", 10, 5, false, false},
    {"a receive half", 90, "90r 14.195.00 USB", 14'195'000, 2, false, false},
    {"a transmit half, locked", 91, "90t.14.225.00 USB", 14'225'000, 2, true, false},
    {"the last transmit half", 109, "99t 21.300.00 CW ", 21'300'000, 3, false, false},
    // Kept as they stand.
    {"another channel's record", 12, "07f 14.200.00 USB", 14'200'000, 2, false, true},
    {"a receive half's kind on a transmit half", 93, "91r 14.074.00 USB", 14'074'000, 2, false,
     true},
    {"a lock mark neither '.' nor a blank", 13, "13f*14.074.00 USB", 14'074'000, 2, false, true},
    {"a frequency that is no number", 14, "14f 14.07x.00 USB", std::nullopt, 0, false, true},
    {"a frequency in another form", 15, "15f 14-074-00 USB", std::nullopt, 0, false, true},
    {"a control byte in the frequency", 16,
     "16f 14.0\x1b"
     "4.00 USB",
     std::nullopt, 0, false, true},
    {"a mode the file does not hold", 17, "17f 14.074.00 SSB", std::nullopt, 0, false, true},
    {"a mode in small letters", 18, "18f.14.074.00 usb", std::nullopt, 0, true, true},
    {"a leading zero where a blank goes", 19, "19f 04.074.00 USB", 4'074'000, 2, false, true},
    {"a blank frequency", 20, "20f.          LSB", std::nullopt, 1, true, true},
    {"all blanks", 21, "                 ", std::nullopt, 0, false, true},
};

TEST(MemoryRecordTest, RecordsReadAsEntriesAndAreWrittenBackByteForByte) {
  for (const RecordCase& c : kRecordCases) {
    SCOPED_TRACE(c.what);
    const MemoryEntry entry = entryOfRecord(c.index, c.record);
    EXPECT_EQ(entry.frequencyHertz, c.hertz);
    EXPECT_EQ(entry.mode, static_cast<Mode>(c.mode));
    EXPECT_EQ(entry.lockedOut, c.locked);
    // An entry that reads properly must carry no raw text, because entries are compared with it
    // included.
    EXPECT_EQ(entry.rawRecord, c.kept ? c.record : "");
    EXPECT_EQ(recordOf(c.index, entry), c.record);
    // A kept record is written back from its raw text, so only the others can be rebuilt. Building
    // them from a fresh entry shows that channel and kind come from the index and the rest from
    // the three values, with nothing remembered from the text.
    if (!c.kept) {
      MemoryEntry values;
      values.frequencyHertz = c.hertz;
      values.mode = static_cast<Mode>(c.mode);
      values.lockedOut = c.locked;
      EXPECT_EQ(recordOf(c.index, values), c.record) << "built from the values alone";
    }
  }
}

TEST_F(MemoryTableTest, EveryRecordComesBackFromLoadAndSaveByteForByte) {
  // A spare byte of "#" makes it visible whether the spare byte is carried through the load or
  // replaced on saving.
  std::string contents = fileOfRecords('#');
  for (const RecordCase& c : kRecordCases) {
    contents.replace(static_cast<std::size_t>(c.index) * 17, 17, c.record);
  }
  world.directory.write("DEMO.MRY", contents);
  ASSERT_TRUE(loadMemoryTable(program.memory, memoryFilePath(program)));
  for (const RecordCase& c : kRecordCases) {
    // The case records have a blank spare byte already, so the shown text must equal them exactly,
    // even for those that do not read as entries.
    EXPECT_EQ(image(c.index), c.record) << c.what << ": shown as it stands";
  }
  ASSERT_TRUE(saveMemoryTable(program));
  std::string expected = contents;
  // Byte 13 of each record is the one place where the saved file may differ from the loaded one.
  // Records kept raw get a blank there as well.
  for (int i = 0; i < kMemoryEntries; ++i) expected[static_cast<std::size_t>(i) * 17 + 13] = ' ';
  EXPECT_EQ(file(), expected) << "only the spare bytes are blanks now";
}

TEST(MemoryRecordTest, AChangedFieldOfAKeptRecordLeavesItsOtherFieldsAsTheyStand) {
  struct Case {
    const char* what;
    int index;
    const char* record;
    std::function<void(MemoryTable&, int)> change;
    const char* after;
    // Whether the record still fails to read after the change. One bad field left over is enough:
    // the new frequency beside "SSB" does not free the record, while a new frequency and mode
    // together do.
    bool kept;
  };
  // A setter touches its own fields only. The "*" lock mark and the foreign channel 07 survive a
  // change of frequency and mode, and "07f.14.200.00" loses nothing but its lock mark. Frequencies
  // are cut, not rounded: 14'275'009 becomes 14.275.00.
  const Case cases[] = {
      {"locked out", 13, "13f 14.07x.00 USB",
       [](MemoryTable& t, int i) { setLockedOut(t, i, true); }, "13f.14.07x.00 USB", true},
      {"taken back in", 12, "07f.14.200.00 USB",
       [](MemoryTable& t, int i) { setLockedOut(t, i, false); }, "07f 14.200.00 USB", true},
      {"a new frequency", 14, "14f 14.074.00 SSB",
       [](MemoryTable& t, int i) { setFrequency(t, i, 7'000'000); }, "14f  7.000.00 SSB", true},
      {"frequency and mode on another channel's record", 12, "07f*14.074.00 SSB",
       [](MemoryTable& t, int i) { setFrequencyAndMode(t, i, 3'700'000, Mode::lsb); },
       "07f* 3.700.00 LSB", true},
      {"frequency and mode that make it read", 15, "15f.14.07x.00 XYZ",
       [](MemoryTable& t, int i) { setFrequencyAndMode(t, i, 7'040'000, Mode::lsb); },
       "15f. 7.040.00 LSB", false},
      {"no frequency", 16, "16f 14.074.00 USB",
       [](MemoryTable& t, int i) { setFrequency(t, i, std::nullopt); }, "16f  0.000.00 USB", false},
      {"hertz below ten are cut off", 17, "17f  0.000.00    ",
       [](MemoryTable& t, int i) { setFrequencyAndMode(t, i, 14'275'009, Mode::usb); },
       "17f 14.275.00 USB", false},
      {"a whole entry replaces a kept record", 18, "07f*14.074.00 SSB",
       [](MemoryTable& t, int i) {
         // This entry has no raw record, so nothing of the old text survives: "07f*" becomes "18f
         // " from the index and the default lock-out.
         MemoryEntry entry;
         entry.frequencyHertz = 21'074'005;
         entry.mode = Mode::fsk;
         setEntry(t, i, entry);
       },
       "18f 21.074.00 FSK", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryTable table;
    setEntry(table, c.index, entryOfRecord(c.index, c.record));
    c.change(table, c.index);
    EXPECT_EQ(recordOf(c.index, entryAt(table, c.index)), c.after);
    EXPECT_EQ(entryAt(table, c.index).rawRecord.empty(), !c.kept);
    // Compares values and raw text together. This catches what the written bytes cannot show, such
    // as 14'275'009 held in the table where the record says 14'275'000, or raw text left behind
    // once a record reads.
    EXPECT_EQ(entryAt(table, c.index), entryOfRecord(c.index, c.after))
        << "the entry is what its record reads as";
  }
}

TEST(MemoryRecordTest, ATableNeverFilledIsBlankRecords) {
  const MemoryTable table;
  // The blank records are kept as raw text. An empty entry of the proper form would be written
  // with its channel, kind and " 0.000.00" instead.
  EXPECT_EQ(memoryFileContents(table), std::string(kMemoryFileLength, ' '));
  // A caller with an index out of range still gets an entry it can read and print, so a lookup
  // needs no check of its own.
  EXPECT_EQ(recordOf(-1, entryAt(table, -1)), std::string(17, ' ')) << "no entry outside 0-109";
  EXPECT_EQ(recordOf(110, entryAt(table, 110)), std::string(17, ' '));
}

TEST_F(MemoryTableTest, LoadIgnoresTheSpareByteAndBuildsBothForms) {
  std::string contents = fileOfRecords('#');
  contents.replace(5 * 17, 17, "05f 14.275.00\xFFUSB");
  contents.replace(101 * 17, 17, "95t.14.275.00xUSB");
  // The length is passed because the string holds a zero byte in the spare place, where a plain C
  // string would end.
  contents.replace(7 * 17, 17, "07f  0.000.00\0   ", 17);
  world.directory.write("DEMO.MRY", contents);

  ASSERT_TRUE(loadMemoryTable(program.memory, memoryFilePath(program)));
  EXPECT_EQ(image(5), "05f 14.275.00 USB");
  EXPECT_EQ(shortForm(5), "05 14.275.00 US");
  EXPECT_EQ(image(101), "95t.14.275.00 USB");
  // The first "." after the channel is the lock mark and the one before "US" marks the transmit
  // half. Index 5 above has blanks in both places.
  EXPECT_EQ(shortForm(101), "95.14.275.00.US");
  EXPECT_EQ(image(7), "07f  0.000.00    ");
  EXPECT_EQ(shortForm(7), "07  0.000.00   ");
  EXPECT_EQ(image(109), imageFor(109));
}

TEST_F(MemoryTableTest, FailedLoadLeavesTheTableAsItWas) {
  fillTable();
  std::string contents = fileOfRecords();
  // With commas the records could not pass for those in the table, so even a single record taken
  // over before the failure would show in the loop below.
  for (char& c : contents) c = c == '.' ? ',' : c;  // differs from the table everywhere
  // 109 complete records, 1853 bytes. Being able to read most of the file is not enough: the table
  // is replaced as a whole or not at all.
  world.directory.write("DEMO.MRY", contents.substr(0, kMemoryFileLength - kMemoryRecordLength));
  EXPECT_FALSE(loadMemoryTable(program.memory, memoryFilePath(program)));
  for (int i = 0; i < kMemoryEntries; ++i) ASSERT_EQ(image(i), imageFor(i)) << i;

  program.core.memoryFileName = "NONE.MRY";
  EXPECT_FALSE(loadMemoryTable(program.memory, memoryFilePath(program)));
  EXPECT_FALSE(fileLength(world.directory.file("NONE.MRY"))) << "loading creates no file";
}

TEST_F(MemoryTableTest, BytesLoadAsTheFileDoesFromItsFirst1870) {
  std::string contents = fileOfRecords('#');
  for (const RecordCase& c : kRecordCases) {
    contents.replace(static_cast<std::size_t>(c.index) * 17, 17, c.record);
  }
  // The length keeps the zero bytes in the string. Sixteen bytes are spelled out and the literal's
  // own closing zero is the seventeenth. The record has a channel and kind of its place but no
  // readable frequency, so it must come through raw, apart from its spare byte.
  contents.replace(9 * 17, 17, std::string("09f\x01\xFF.\0\0\0\0\0\0\x80\x7F;;", 17));
  std::string blanked = contents;
  for (int i = 0; i < kMemoryEntries; ++i) blanked[static_cast<std::size_t>(i) * 17 + 13] = ' ';

  MemoryTable fromBytes;
  // The four bytes behind record 110 are neither read as a record nor a reason to refuse the load.
  ASSERT_TRUE(loadMemoryTableFromBytes(fromBytes, contents + "tail"));
  EXPECT_EQ(memoryFileContents(fromBytes), blanked) << "records as they stand, spare bytes blank";
  world.directory.write("DEMO.MRY", contents + "tail");
  ASSERT_TRUE(loadMemoryTable(program.memory, memoryFilePath(program)));
  EXPECT_EQ(program.memory, fromBytes) << "the file reads as its bytes do";

  // 1869 bytes is the nearest miss, with only the last byte of the last record absent. The 17
  // bytes hold one whole record, which must not be taken over either.
  for (std::size_t length : {std::size_t{0}, std::size_t{17}, contents.size() - 1}) {
    // Starts from a filled table, so that clearing it before the length is checked would be
    // noticed.
    MemoryTable kept = fromBytes;
    EXPECT_FALSE(loadMemoryTableFromBytes(kept, contents.substr(0, length))) << length;
    EXPECT_EQ(kept, fromBytes) << length << " bytes: the table is left as it was";
  }
}

TEST_F(MemoryTableTest, SaveThenLoadGivesBackTheSameTable) {
  fillTable();
  // A stray character where the spare byte goes.
  setEntry(program.memory, 3, entryOfRecord(3, recordFor(3, 'Z')));
  ASSERT_TRUE(saveMemoryTable(program));
  // This also shows that the "Z" set in record 3 never reached the table or the file.
  EXPECT_EQ(file(), fileOfRecords()) << "records in index order, spare bytes blank";

  const MemoryTable saved = program.memory;
  std::vector<std::string> images;
  std::vector<std::string> shortForms;
  for (int i = 0; i < kMemoryEntries; ++i) {
    images.push_back(image(i));
    shortForms.push_back(shortForm(i));
  }
  // Blanks the table first; otherwise a load that did nothing would pass the comparison.
  program.memory = MemoryTable{};
  ASSERT_TRUE(loadMemoryTable(program.memory, memoryFilePath(program)));
  EXPECT_EQ(program.memory, saved);
  for (int i = 0; i < kMemoryEntries; ++i) {
    EXPECT_EQ(image(i), images[static_cast<std::size_t>(i)]) << i;
    EXPECT_EQ(shortForm(i), shortForms[static_cast<std::size_t>(i)]) << i;
  }
  // A failed write beeps three times, so silence here means that no failure was reported on the
  // way.
  EXPECT_EQ(world.console.beeps, 0);
}

TEST_F(MemoryTableTest, SaveReplacesTheWholeFileWithExactlyItsRecords) {
  // A longer file would be refused at the next start-up.
  world.directory.write("DEMO.MRY", std::string(kMemoryFileLength, 'x') + "notes kept here\r\n");
  ::chmod(world.directory.file("DEMO.MRY").c_str(), 0640);
  // The inode number tells whether the file was rewritten in place or replaced by another one.
  struct stat before {};
  ::stat(world.directory.file("DEMO.MRY").c_str(), &before);

  fillTable();
  ASSERT_TRUE(saveMemoryTable(program));
  EXPECT_EQ(file(), fileOfRecords());
  struct stat after {};
  ::stat(world.directory.file("DEMO.MRY").c_str(), &after);
  // The new file is made while the old one still exists, so the two cannot share an inode number.
  // Writing in place would keep the number, and a crash halfway could then leave a damaged file.
  EXPECT_NE(after.st_ino, before.st_ino) << "a new file renamed over the old one";
  // A new file does not inherit the permissions of the one it replaces, so they have to be carried
  // over on purpose.
  EXPECT_EQ(after.st_mode & 0777, 0640u);
  EXPECT_FALSE(std::filesystem::exists(world.directory.file("DEMO.BAK")))
      << "a save of the current file keeps no backup";
}

TEST(MemoryBackupTest, TheBackupStandsBesideTheFileAsNameBak) {
  const std::pair<const char*, const char*> cases[] = {
      {"OTHER.MRY", "OTHER.BAK"},
      {"dir/contest.mry", "dir/contest.BAK"},
      {"/abs/A.b.MRY", "/abs/A.b.BAK"},
      {"import.dat", "import.dat.BAK"},
  };
  // Only a final ".MRY", in either letter case, is exchanged, and the directory and earlier dots
  // stay: "A.b.MRY" gives "A.b.BAK". Any other extension gets ".BAK" added behind it.
  for (const auto& [path, backup] : cases) EXPECT_EQ(backupPathOf(path), backup) << path;

  testkit::ScratchDirectory directory;
  directory.write("other.bak", "old backup");
  EXPECT_EQ(backupPathOf(directory.file("OTHER.MRY")), directory.file("other.bak"))
      << "the backup on disk in other letter case is the one replaced";
}

TEST(MemoryBackupTest, ReplacingKeepsThePreviousContentOnlyWhenItDiffers) {
  MemoryTable table;
  for (int i = 0; i < kMemoryEntries; ++i) setEntry(table, i, entryOfRecord(i, imageFor(i)));
  // Of a length no memory file has, yet its content is worth keeping: the backup takes the bytes
  // as they are and does not need them to load.
  const std::string longer = std::string(kMemoryFileLength, 'x') + "abc";
  struct Case {
    const char* what;
    std::optional<std::string> before;  // the file replaced; nothing for none
    std::optional<std::string> backup;  // the backup after; nothing for none
  };
  // "Another table" differs from the new file in its spare bytes alone. That is enough for a
  // backup, because contents are compared byte by byte and not as entries.
  const Case cases[] = {
      {"a new file", std::nullopt, std::nullopt},
      {"the same content", fileOfRecords(), std::nullopt},
      {"another table", fileOfRecords('s'), fileOfRecords('s')},
      {"a longer file", longer, longer},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testkit::ScratchDirectory directory;
    // An older backup is there in every case, so a backup left alone can be told from one that was
    // written.
    directory.write("OTHER.BAK", "an older generation");
    if (c.before) directory.write("OTHER.MRY", *c.before);
    std::string reason;
    EXPECT_EQ(replaceMemoryFile(table, directory.file("OTHER.MRY"), reason), WriteOutcome::written)
        << reason;
    EXPECT_EQ(directory.read("OTHER.MRY"), fileOfRecords());
    // Where no backup is due, the older one must still stand. Replacing it with content equal to
    // the new file would lose the last different version.
    EXPECT_EQ(directory.read("OTHER.BAK"), c.backup.value_or("an older generation"));
  }
}

TEST(MemoryBackupTest, ABackupThatCannotBeWrittenLeavesTheFileAsItWas) {
  MemoryTable table;
  for (int i = 0; i < kMemoryEntries; ++i) setEntry(table, i, entryOfRecord(i, imageFor(i)));
  testkit::ScratchDirectory directory;
  directory.write("OTHER.MRY", fileOfRecords('s'));
  // A directory under the backup's name cannot be replaced by a file, so the step fails whatever
  // rights the user has.
  std::filesystem::create_directory(directory.file("OTHER.BAK"));
  std::string reason;
  EXPECT_EQ(replaceMemoryFile(table, directory.file("OTHER.MRY"), reason),
            WriteOutcome::backupFailed);
  // The reason names the backup, so the operator can see that it was not the memory file itself
  // that failed.
  EXPECT_NE(reason.find("OTHER.BAK"), std::string::npos) << reason;
  EXPECT_EQ(directory.read("OTHER.MRY"), fileOfRecords('s'));
  EXPECT_TRUE(std::filesystem::is_directory(directory.file("OTHER.BAK")));
}

TEST_F(MemoryTableTest, StoreWritesOnlyMarkFrequencyAndModeOfItsRecord) {
  std::string contents = fileOfRecords('s');
  // Channel, kind and spare byte all differ from what the program would write at index 7, so a
  // store that rebuilt the whole record would be seen.
  contents.replace(7 * 17, 17, "12t  1.000.00zFM ");
  world.directory.write("DEMO.MRY", contents);
  ASSERT_TRUE(loadMemoryTable(program.memory, memoryFilePath(program)));
  // The table says 07f, the file 12t.
  setEntry(program.memory, 7, entryOfRecord(7, "07f. 7.040.00 LSB"));

  ASSERT_TRUE(storeMemoryEntry(program, 7));
  const std::string written = file();
  EXPECT_EQ(record(written, 7), "12t. 7.040.00zLSB") << "channel, kind and spare stay";
  // Builds the expected file from the old contents with just this record exchanged; every other
  // record must still have its "s" in the spare byte.
  std::string others = contents;
  others.replace(7 * 17, 17, record(written, 7));
  EXPECT_EQ(written, others) << "no other record touched";
  EXPECT_EQ(shortForm(7), "07. 7.040.00 LS");
}

TEST_F(MemoryTableTest, StoreRebuildsTheShortFormOfATransmitHalf) {
  world.directory.write("DEMO.MRY", fileOfRecords());
  ASSERT_TRUE(loadMemoryTable(program.memory, memoryFilePath(program)));
  // Changes the table only. The file gets the new values when storeMemoryEntry runs, so a caller
  // sets first and stores afterwards.
  setFrequencyAndMode(program.memory, 101, 14'275'000, Mode::usb);
  ASSERT_TRUE(storeMemoryEntry(program, 101));
  // The lock mark stays blank from imageFor (101 % 3 is 2), while the "." before "US" comes from
  // the index being a transmit half.
  EXPECT_EQ(shortForm(101), "95 14.275.00.US");
  EXPECT_EQ(record(file(), 101), "95t 14.275.00 USB");
}

TEST_F(MemoryTableTest, StoreIntoAMissingOrResizedFileWritesTheWholeTable) {
  struct Case {
    const char* what;
    int length;  // -1: no file
  };
  // The length must be exactly 1870. A file of 1887 bytes holds whole records and has room for
  // record 40, but is still replaced.
  const Case cases[] = {
      {"file gone", -1},
      {"file emptied", 0},
      {"one record short", kMemoryFileLength - kMemoryRecordLength},
      {"one record long", kMemoryFileLength + kMemoryRecordLength},
      {"three bytes long", kMemoryFileLength + 3},
  };
  for (const Case& c : cases) {
    TestWorld w;
    w.program.core.memoryFileName = "DEMO.MRY";
    if (c.length >= 0) {
      w.directory.write("DEMO.MRY", std::string(static_cast<std::size_t>(c.length), 'q'));
    }
    for (int i = 0; i < kMemoryEntries; ++i)
      setEntry(w.program.memory, i, entryOfRecord(i, imageFor(i)));
    EXPECT_TRUE(storeMemoryEntry(w.program, 40)) << c.what;
    // Only entry 40 was stored, yet all 110 records must come from the table and none of the "q"
    // filler may remain.
    EXPECT_EQ(w.directory.read("DEMO.MRY"), fileOfRecords()) << c.what;
  }
}

TEST_F(MemoryTableTest, StoreRedrawsTheEntryOnlyWhereTheListShowsIt) {
  struct Case {
    const char* what;
    int displayMode;
    int half;
    int index;
    int row;  // 0: nothing drawn
    int column;
    const char* text;
  };
  // The full list shows the 15 character form and the half lists the 17 character one. In the
  // second half, index 70 is the sixteenth entry, offset 70 - 55 = 15, which puts it in row 15 - 9
  // = 6 of the middle column.
  const Case cases[] = {
      {"index 70, first half shown", 0, 0, 70, 0, 0, ""},
      {"index 70, second half shown", 0, 1, 70, 6, 45, "70f  3.123.00 USB"},
      {"index 70, full list", 1, 0, 70, 9, 49, "70  3.123.00 US"},
      {"index 10, first half shown", 0, 0, 10, 23, 27, "10f  3.123.00 USB"},
  };
  for (const Case& c : cases) {
    TestWorld w;
    w.program.core.memoryFileName = "DEMO.MRY";
    w.directory.write("DEMO.MRY", fileOfRecords());
    ASSERT_TRUE(loadMemoryTable(w.program.memory, memoryFilePath(w.program)));
    w.program.screen.displayMode = testkit::displayModeOf(c.displayMode);
    w.program.memoryList.half = c.half;
    // Channel 0 is none of the channels stored below, so no case redraws the current channel.
    w.program.rig.memoryChannel = std::stoi("00");
    Page before = w.screen().pages[0];
    setFrequencyAndMode(w.program.memory, c.index, 3'123'000, Mode::usb);

    ASSERT_TRUE(storeMemoryEntry(w.program, c.index)) << c.what;
    const Page& after = w.shownPage();
    // Skips channel, kind and lock mark. The file is written in every case, also when the entry is
    // not on the screen.
    EXPECT_EQ(record(w.directory.read("DEMO.MRY"), c.index).substr(4), " 3.123.00 USB") << c.what;
    if (c.row == 0) {
      EXPECT_EQ(after, before) << c.what;
    } else {
      std::string text = c.text;
      EXPECT_EQ(cellsText(after, c.row, c.column, c.column + static_cast<int>(text.size()) - 1),
                text)
          << c.what;
    }
  }
}

TEST_F(MemoryTableTest, RedrawTakesTheTransmitHalfAlongOnlyFromTheReceiveHalf) {
  struct Case {
    int index;
    const char* currentChannel;
    std::vector<int> drawn;
    bool highlighted;
  };
  // Index 108 is a receive half and brings its transmit half 109 with it; starting from 109 draws
  // that one alone. Both halves of the current channel are highlighted. For index 54 nothing is
  // drawn, so its `highlighted` is not looked at.
  const Case cases[] = {
      {108, "99", {108, 109}, true},
      {109, "99", {109}, true},
      {100, "12", {100, 101}, false},
      // The entry after a transmit half belongs to the next channel.
      {101, "95", {101}, true},
      {54, "54", {}, true},  // not in the half shown
  };
  for (const Case& c : cases) {
    TestWorld w;
    for (int i = 0; i < kMemoryEntries; ++i)
      setEntry(w.program.memory, i, entryOfRecord(i, imageFor(i)));
    // No entry text contains an "x", so every cell that was drawn can be counted afterwards.
    for (auto& page : w.screen().pages) page.fill(Cell{'x', 7, 0});
    w.program.memoryList.half = 1;
    w.program.rig.memoryChannel = std::stoi(c.currentChannel);
    redrawMemoryEntry(memoryListView(w.program), c.index);
    const Page& page = w.shownPage();
    int changed = 0;
    for (const Cell& cell : page) changed += cell.glyph != 'x';
    // The count catches stray drawing anywhere on the page, which the checks at the expected
    // places below would not see.
    EXPECT_EQ(changed, 17 * static_cast<int>(c.drawn.size())) << c.index;
    for (int i : c.drawn) {
      // The second half starts at index 55. Its offsets 0-10 fill rows 13-23 at column 27, 11-32
      // rows 2-23 at column 45 and 33-54 rows 2-23 at column 63. Index 108 has offset 53, so row
      // 22 at column 63.
      const int d = i - 55;
      const int row = d <= 10 ? d + 13 : d <= 32 ? d - 9 : d - 31;
      const int column = d <= 10 ? 27 : d <= 32 ? 45 : 63;
      EXPECT_EQ(cellsText(page, row, column, column + 16), imageFor(i)) << c.index << ": " << i;
      const Cell& cell = page[static_cast<std::size_t>(cellIndex(row, column))];
      // The highlight swaps the normal colours, 7 on 0, for 0 on 7.
      EXPECT_EQ(cell.foreground, c.highlighted ? 0 : 7) << c.index << ": " << i;
      EXPECT_EQ(cell.background, c.highlighted ? 7 : 0) << c.index << ": " << i;
    }
    EXPECT_EQ(w.screen().reverseHighlight, false);
    EXPECT_EQ(w.screen().cursor.foreground, 7) << "normal colours again";
  }
}

// Ways a memory file cannot be written, as the superuser meets them too.
void breakFile(TestWorld& w, int how) {
  if (how == 0) {
    w.program.core.memoryFileName = "gone/DEMO.MRY";  // its directory does not exist
  } else {
    w.program.core.memoryFileName = "DEMO.MRY";
    ::mkdir(w.directory.file("DEMO.MRY").c_str(), 0755);  // a directory stands in the way
  }
}

TEST_F(MemoryTableTest, WriteFailuresAreReportedAndClaimNoSuccess) {
  for (int how : {0, 1}) {
    for (bool store : {false, true}) {
      for (int mode : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "failure " << how << (store ? " store" : " save")
                                        << " display mode " << mode);
        TestWorld w;
        breakFile(w, how);
        w.program.screen.displayMode = testkit::displayModeOf(mode);
        for (int i = 0; i < kMemoryEntries; ++i)
          setEntry(w.program.memory, i, entryOfRecord(i, imageFor(i)));
        setFrequencyAndMode(w.program.memory, 0, 21'000'000, Mode::cw);
        for (auto& page : w.screen().pages) page.fill(Cell{'x', 7, 0});
        // Puts the cursor at a place and in colours other than the usual ones, so that a reset to
        // defaults does not pass for a restore.
        moveTo(w.screen(), 3, 4);
        useAccentColours(w.screen());
        const Page before = w.shownPage();
        const ScreenCursor cursor = w.screen().cursor;

        // The key is queued beforehand, as the failure message waits for one before the call
        // returns.
        w.keyboard.type("k");
        EXPECT_FALSE(store ? storeMemoryEntry(w.program, 0) : saveMemoryTable(w.program));
        EXPECT_EQ(w.console.beeps, 3);
        EXPECT_TRUE(w.keyboard.empty()) << "the message waited for the key";
        // Index 0 is locked out by imageFor, hence the "." here. The change stays in memory
        // although the disk refused it.
        EXPECT_EQ(memoryEntryText(0, entryAt(w.program.memory, 0)), "00f.21.000.00 CW ")
            << "the table keeps the change";
        if (store) {
          EXPECT_EQ(mode == 0 ? cellsText(w.shownPage(), 13, 27, 43)
                              : cellsText(w.shownPage(), 11, 1, 15),
                    mode == 0 ? "00f.21.000.00 CW " : "00.21.000.00 CW")
              << "the stored entry is redrawn";
        }
        // The text of the redrawn entry was checked above, so its cells are taken over from the
        // page. All others must be as before the message: 17 cells are left out in the half list,
        // 15 in the full list.
        Page expected = before;
        if (store && mode == 0) {  // the stored entry was redrawn at its place
          for (int column = 27; column <= 43; ++column) {
            expected[static_cast<std::size_t>(cellIndex(13, column))] =
                w.shownPage()[static_cast<std::size_t>(cellIndex(13, column))];
          }
        }
        if (store && mode == 1) {
          for (int column = 1; column <= 15; ++column) {
            expected[static_cast<std::size_t>(cellIndex(11, column))] =
                w.shownPage()[static_cast<std::size_t>(cellIndex(11, column))];
          }
        }
        EXPECT_EQ(w.shownPage(), expected) << "what the message covered is back";
        // A store also redraws its entry, so the cursor is compared for a plain save only.
        if (!store) {
          EXPECT_EQ(w.screen().cursor.row, cursor.row);
          EXPECT_EQ(w.screen().cursor.column, cursor.column);
          EXPECT_EQ(w.screen().cursor.foreground, cursor.foreground);
          EXPECT_EQ(w.screen().drawForeground, cursor.foreground);
        }
        // With the directory absent there must still be nothing, so it was not created either. In
        // the other case the one entry is the directory standing in the way. A temporary file left
        // behind would raise either count.
        const auto left = std::distance(std::filesystem::directory_iterator(w.directory.path()),
                                        std::filesystem::directory_iterator());
        EXPECT_EQ(left, how == 0 ? 0 : 1) << "no file left behind";
      }
    }
  }
}

TEST_F(MemoryTableTest, TheFailureMessageIsSeenEvenDuringAnOffscreenUpdate) {
  struct Case {
    int displayMode;
    bool offscreen;
    int row;
    int column;
    const char* text;
  };
  const Case cases[] = {
      {0, false, 15, 3, "gone/DEMO.MRY"},
      {0, true, 16, 3, "not saved"},
      {0, false, 21, 3, "Press any key"},
      {1, false, 25, 1, "gone/DEMO.MRY not saved: No such file or directory  Press any key"},
      {1, true, 25, 1, "gone/DEMO.MRY not saved"},
  };
  for (const Case& c : cases) {
    TestWorld w;
    breakFile(w, 0);
    w.program.screen.displayMode = testkit::displayModeOf(c.displayMode);
    // Drawing now goes to a page the operator does not see, so the message has to reach the shown
    // page on its own account.
    if (c.offscreen) beginOffscreenUpdate(w.screen());
    // What the operator sees while the message waits for the key.
    std::string text = c.text;
    std::string seen;
    // The look at the screen comes at half a second and the key at one second, so it falls while
    // the message is up. The save returns only after the key, when the message is gone again.
    w.actions.at(kMicrosPerSecond / 2, [&] {
      seen =
          cellsText(w.shownPage(), c.row, c.column, c.column + static_cast<int>(text.size()) - 1);
    });
    w.keyboard.type("k", kMicrosPerSecond);
    EXPECT_FALSE(saveMemoryTable(w.program));
    EXPECT_GE(w.clock.now(), kMicrosPerSecond) << "waits for a key";
    EXPECT_EQ(seen, text);
    EXPECT_EQ(w.console.beeps, 3);
  }
}

TEST_F(MemoryTableTest, AReadOnlyMemoryFileIsNeitherChangedNorReplaced) {
  world.directory.write("DEMO.MRY", fileOfRecords());
  ASSERT_TRUE(loadMemoryTable(program.memory, memoryFilePath(program)));
  ::chmod(world.directory.file("DEMO.MRY").c_str(), 0444);
  // Opening for appending tests the right to write without cutting the file, so its contents are
  // intact for the comparison at the end. A superuser gets past the permission bits, and the test
  // would mean nothing.
  if (std::ofstream(world.directory.file("DEMO.MRY"), std::ios::app)) {
    GTEST_SKIP() << "this user may write read-only files";
  }
  setFrequencyAndMode(program.memory, 4, 28'000'000, Mode::fm);
  // One key for each of the two failure messages below.
  world.keyboard.type("k");
  world.keyboard.type("k");
  EXPECT_FALSE(storeMemoryEntry(program, 4));
  EXPECT_FALSE(saveMemoryTable(program));
  EXPECT_EQ(world.console.beeps, 6);
  // Renaming a new file over this one needs rights to the directory only, so the system would
  // allow it. The save has to respect the read-only mark itself.
  EXPECT_EQ(file(), fileOfRecords());
}

}  // namespace
}  // namespace quindle
