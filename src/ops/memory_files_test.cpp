// The Memory Files menu (F6) against the simulated transceiver: Open, Save
// As, New As and Clear XCVR, with the commands on the wire, the memory table,
// the files on disk and quindle.def after each; and what a failure leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>

#include "core/startup.h"
#include "kit/operator_session.h"
#include "kit/session_keys.h"
#include "program/program.h"

namespace quindle {
namespace {

namespace fs = std::filesystem;

constexpr Micros kStep = kSecond / 10;
// Long enough for 110 commands or reads at 4800 baud.
constexpr Micros kTransfer = 10 * kSecond;
// The digits at both ends stay as they are when an item stores a new name; the base name sits in
// the eight columns after the first digit, padded with blanks. Tests compare against this text
// where quindle.def must come through an item untouched.
constexpr const char* kDemoConfig = "1DEMO            1721";

// F6 at `at`, then each answer a tenth of a second after the one before.
// The time after the last answer.
Micros typeFiles(OperatorSession& s, Micros at, std::initializer_list<std::string> answers) {
  // The menu choices need no Return, because the hot key field is one character long. A name
  // shorter than eight letters needs a closing "\r"; a name of eight letters fills the field and
  // ends it by itself.
  s.function(at, 6);
  for (const std::string& answer : answers) {
    at += kStep;
    s.type(at, answer);
  }
  return at;
}

// A memory file is 110 records of 17 characters with no separators, so record 101 starts at 101 *
// 17 = 1717 and the last one, 109, ends the file at 1870. Records 0 to 89 are channels 00 to 89;
// from 90 on each channel has two, receive then transmit, so channel 95 is at 100 and 101.
std::string recordOf(const std::string& file, int index) {
  return file.substr(static_cast<std::size_t>(index) * 17, 17);
}

// The file is taken by value, so the caller's string stays as it was. The record must be exactly
// 17 characters: a shorter or longer one would shift the records behind it and change the file's
// size.
std::string withRecord(std::string file, int index, const std::string& record) {
  file.replace(static_cast<std::size_t>(index) * 17, 17, record);
  return file;
}

// A memory file with a few channels filled.
std::string sampleFile() {
  // Records 3, 100 and 101 are filled here but empty in the simulated radio's default memories,
  // which in turn fill channels this file leaves empty. A table wrongly taken from the other side
  // therefore shows up in a comparison.
  std::string file = testkit::emptyMemoryFile();
  file = withRecord(file, 0, "00f 14.230.00 USB");
  file = withRecord(file, 3, "03f.20.000.00 AM ");
  file = withRecord(file, 100, "95r  7.050.00 LSB");
  return withRecord(file, 101, "95t 14.275.00 USB");
}

// One text per table entry, in table order, to be compared with imagesOfFile. Comparing texts
// makes a failure print the record that differs.
std::vector<std::string> imagesOf(const MemoryTable& table) {
  std::vector<std::string> images;
  for (int index = 0; index < kMemoryEntries; ++index) {
    images.push_back(memoryEntryText(index, entryAt(table, index)));
  }
  return images;
}

// The count is written out as 110, apart from the program's kMemoryEntries, so a table of another
// size fails the comparison. The file must hold 110 full records.
std::vector<std::string> imagesOfFile(const std::string& file) {
  std::vector<std::string> images;
  for (int index = 0; index < 110; ++index) {
    std::string image = recordOf(file, index);
    // Column 13 lies between the frequency and the mode. It is blanked because the table's text
    // has a blank there, so a comparison through this function says nothing about that column of
    // the file.
    image[13] = ' ';
    images.push_back(image);
  }
  return images;
}

// Directories are listed like files. The iterator gives no fixed order, hence the sort; it goes by
// character code, so capitals come before small letters and "FRESH.MRY" stands before
// "contest.mry".
std::vector<std::string> namesIn(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// One file carries the whole table of cases, each at an index of its own, so a single Open checks
// them together. The rest of the file is empty records, which are sent too.
TEST(MemoryFilesTest, OpenSendsEachEntryAsItsMemoryWrite) {
  struct Case {
    const char* what;
    int index;
    const char* record;
    const char* command;
  };
  // A command is "mw", the half (0 receive, 1 transmit), a 0, two digits of channel, eleven digits
  // of hertz, the mode, the lock-out, four zeros and ";". Thus "95t 14.275.00 USB" gives mw 1 0 95
  // 00014275000 2 0 0000. Frequencies from 0.030.00 to 29.999.99 pass; outside them, or with an
  // unreadable frequency or mode, the entry goes out as empty. A ";" from a record must not get
  // onto the wire, where it ends a command.
  const Case cases[] = {
      {"transmit half of 95", 101, "95t 14.275.00 USB", "mw109500014275000200000;"},
      {"receive half of 95", 100, "95r  7.050.00 LSB", "mw009500007050000100000;"},
      {"an empty entry", 5, "05f  0.000.00    ", "mw000500000000000000000;"},
      {"the lowest frequency", 7, "07f  0.030.00 AM ", "mw000700000030000500000;"},
      {"below it", 6, "06f  0.029.99 AM ", "mw000600000000000000000;"},
      {"the highest frequency", 9, "09f 29.999.99 FM ", "mw000900029999990400000;"},
      {"above it", 8, "08f 30.000.00 FM ", "mw000800000000000000000;"},
      {"a locked channel", 3, "03f.20.000.00 AM ", "mw000300020000000510000;"},
      {"a locked transmit half", 103, "96t.21.300.00 CW ", "mw109600021300000310000;"},
      {"a frequency that is no number", 12, "12f 1;.275.00 USB", "mw001200000000000000000;"},
      {"a mode the file cannot hold", 13, "13f 14.275.00 XYZ", "mw001300000000000000000;"},
      {"a channel that is no number", 14, "1;f 14.275.00 USB", "mw001400014275000200000;"},
      // A record out of its place loads the channel and half of its place,
      // not the one it names, which has a record of its own.
      {"another channel's record", 15, "07f 14.275.00 USB", "mw001500014275000200000;"},
      {"a transmit half's kind on a receive half", 92, "91t 14.074.00 USB",
       "mw009100014074000200000;"},
  };
  std::string file = testkit::emptyMemoryFile();
  for (const Case& c : cases) file = withRecord(file, c.index, c.record);
  OperatorSession s;
  s.w.world.directory.write("CONTEST.MRY", file);
  const Micros end = typeFiles(s, kAtMainScreen, {"O", "CONTEST\r"});
  s.type(end + kTransfer, "Q");
  s.runUntil(end + kTransfer + kSecond);

  const Commands sent = s.operationCommands();
  // This has to be an ASSERT, since the lines below index into the commands by record number and
  // would read past the end of a shorter list.
  ASSERT_EQ(sent.size(), 110u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(sent[static_cast<std::size_t>(c.index)], c.command);
  }
  for (int index = 0; index < 110; ++index) {
    // From 90 on the records alternate, even for receive and odd for transmit: 100 is the receive
    // half of 95 and 101 its transmit half.
    const std::string prefix = index >= 90 && index % 2 == 1 ? "mw10" : "mw00";
    EXPECT_EQ(sent[static_cast<std::size_t>(index)].substr(0, 4), prefix) << index;
    EXPECT_EQ(sent[static_cast<std::size_t>(index)].size(), 24u) << index;
  }
  EXPECT_EQ(s.w.radio.state().memory[95].transmit, (sim::MemoryHalf{14'275'000, 2, '0'}));
  EXPECT_EQ(s.w.radio.state().memory[95].receive, (sim::MemoryHalf{7'050'000, 1, '0'}));
  // The record asked for 30.000.00, just over the limit, and the radio's channel 8 ends up empty
  // instead.
  EXPECT_EQ(s.w.radio.state().memory[8].receive, sim::MemoryHalf{});
  // The table keeps the file's text even where the radio was sent an empty entry: record 8 still
  // reads 30.000.00 here.
  EXPECT_EQ(imagesOf(s.program.memory), imagesOfFile(file)) << "the table is the file's";
  EXPECT_EQ(s.program.core.memoryFileName, "CONTEST.MRY");
  EXPECT_EQ(s.w.world.directory.read("quindle.def"), "1CONTEST         1721");
  EXPECT_EQ(s.w.world.directory.read("CONTEST.MRY"), file) << "Open writes no memory file";
  // The field is twelve columns wide with the name centred in it. Eleven letters leave one blank,
  // which falls on the right; "DEMO.MRY" has two on each side.
  EXPECT_EQ(s.row(10, 16, 27), "CONTEST.MRY ");
}

// File, radio, file: the lock-outs that Open gives the radio are the ones
// New As reads back, so a file opened and read out again keeps its marks.
TEST(MemoryFilesTest, LockOutsGoToTheRadioWithOpenAndComeBackWithNewAs) {
  std::string file = sampleFile();
  file = withRecord(file, 3, "03f.20.000.00 AM ");
  // With record 3 and record 109 this puts a lock-out on each kind of record: a plain channel, a
  // receive half and a transmit half. The transmit half of 95 stays unlocked, so a mark carried
  // over from one half to the other would be noticed.
  file = withRecord(file, 100, "95r. 7.050.00 LSB");
  file = withRecord(file, 109, "99t.14.100.00 USB");
  OperatorSession s;
  s.w.world.directory.write("LOCKED.MRY", file);
  Micros end = typeFiles(s, kAtMainScreen, {"O", "LOCKED\r"});
  end += kTransfer;
  // The menu loop comes round again after Open, so New As is chosen without another F6. The wait
  // before it lets the 110 writes finish first.
  s.type(end, "N");
  s.type(end + kStep, "AGAIN\r");
  s.type(end + kStep + kTransfer, "Q");
  s.runUntil(end + kStep + kTransfer + kSecond);

  EXPECT_EQ(s.w.radio.state().memory[3].receive.lockout, '1');
  EXPECT_EQ(s.w.radio.state().memory[95].receive.lockout, '1');
  EXPECT_EQ(s.w.radio.state().memory[99].transmit.lockout, '1');
  EXPECT_EQ(s.w.radio.state().memory[0].receive.lockout, '0');
  // The whole text is compared here, not the images, so the new file must match the opened one in
  // column 13 as well.
  EXPECT_EQ(s.w.world.directory.read("AGAIN.MRY"), file);
}

// The size decides first: 1870 characters make a memory file, and the cases take one more and one
// fewer. Each kind of refusal gets the same message, and it comes before anything is sent or
// stored.
TEST(MemoryFilesTest, OpenRefusesWhatIsNoMemoryFileAndChangesNothing) {
  struct Case {
    const char* what;
    std::function<void(const testkit::ScratchDirectory&)> put;
  };
  const Case cases[] = {
      {"no such file", [](const testkit::ScratchDirectory&) {}},
      {"1871 bytes",
       [](const testkit::ScratchDirectory& d) {
         d.write("SHORT.MRY", testkit::emptyMemoryFile() + " ");
       }},
      {"1869 bytes",
       [](const testkit::ScratchDirectory& d) {
         d.write("SHORT.MRY", testkit::emptyMemoryFile().substr(1));
       }},
      {"a directory",
       [](const testkit::ScratchDirectory& d) { fs::create_directory(d.file("SHORT.MRY")); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OperatorSession s(sim::defaultStartState(), sampleFile());
    c.put(s.w.world.directory);
    // Taken after the case has put its file or directory in place, so that SHORT.MRY itself counts
    // as part of the unchanged listing.
    const std::vector<std::string> before = namesIn(s.w.world.directory.path());
    std::string message;
    std::string prompt;
    std::string title;
    int beepsAtName = 0;
    int beepsAtMessage = 0;
    // Halfway between the answer "O" and the name. Beeps made up to here are subtracted below,
    // which leaves the three that belong to the message.
    s.at(kAtMainScreen + kStep + kStep / 2, [&] { beepsAtName = s.w.world.console.beeps; });
    const Micros end = typeFiles(s, kAtMainScreen, {"O", "SHORT\r"});
    s.at(end + kSecond / 2, [&] {
      message = s.row(22, 5, 18);
      prompt = s.row(23, 5, 17);
      beepsAtMessage = s.w.world.console.beeps;
    });
    // The message waits for a key. The title is looked at one step after that key and before "Q",
    // while the menu is still open.
    s.type(end + kSecond, "k");
    s.at(end + kSecond + kStep, [&] { title = s.row(13, 7, 18); });
    s.type(end + 2 * kSecond, "Q");
    s.runUntil(end + 3 * kSecond);

    EXPECT_EQ(message, "File not found");
    EXPECT_EQ(prompt, "Press any key");
    EXPECT_EQ(beepsAtMessage - beepsAtName, 3);
    EXPECT_EQ(title, "Memory Files") << "the menu comes back";
    EXPECT_EQ(s.operationCommands(), Commands{});
    EXPECT_EQ(namesIn(s.w.world.directory.path()), before) << "no file made or removed";
    EXPECT_EQ(s.w.world.directory.read("quindle.def"), kDemoConfig);
    EXPECT_EQ(s.program.core.memoryFileName, "DEMO.MRY");
    EXPECT_EQ(imagesOf(s.program.memory), imagesOfFile(sampleFile()));
  }
}

// Save As and Clear XCVR share this test because both store the new base name in quindle.def,
// while New As leaves that file alone.
TEST(MemoryFilesTest, SaveAsAndClearRewriteOnlyTheBaseNameOfTheConfiguration) {
  struct Case {
    const char* what;
    const char* choice;
    const char* typed;
    const char* config;
    const char* file;
  };
  // The name replaces eight columns and is padded to that width, so "ABC" is followed by five
  // blanks and "ABCDEFGH" runs straight into "ls -l". Small letters are stored as capitals. In
  // "../AB" the entry field refuses the dots and the slash, and what remains is the plain name AB.
  const Case cases[] = {
      {"Save As", "S", "ABC\r", "3ABC     ls -l   4602", "ABC.MRY"},
      {"Save As, eight letters", "S", "abcdefgh", "3ABCDEFGHls -l   4602", "ABCDEFGH.MRY"},
      {"Save As, a name with a path", "S", "../AB\r", "3AB      ls -l   4602", "AB.MRY"},
      {"Clear XCVR", "C", "ABC\r", "3ABC     ls -l   4602", "ABC.MRY"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OperatorSession s(sim::defaultStartState(), sampleFile());
    // Each part outside the name differs from kDemoConfig, so a configuration rebuilt from usual
    // values instead of rewritten in place would not match.
    s.w.world.directory.write("quindle.def", "3DEMO    ls -l   4602");
    const Micros end = typeFiles(s, kAtMainScreen, {c.choice, c.typed});
    s.type(end + kTransfer, "Q");
    s.runUntil(end + kTransfer + kSecond);
    EXPECT_EQ(s.w.world.directory.read("quindle.def"), c.config);
    EXPECT_EQ(s.program.core.memoryFileName, c.file);
    EXPECT_TRUE(fs::is_regular_file(s.w.world.directory.file(c.file)));
    EXPECT_EQ(s.w.world.directory.read("DEMO.MRY"), sampleFile()) << "the old file stays";
    // Looks in the parent of the scratch directory, where a name taken as a path would have put
    // the file.
    EXPECT_FALSE(fs::exists(s.w.world.directory.file("../AB.MRY")));
  }
}

TEST(MemoryFilesTest, SaveAsWritesTheTableUnderTheNewNameAndSendsNothing) {
  OperatorSession s(sim::defaultStartState(), sampleFile());
  const sim::RadioState radioBefore = s.w.radio.state();
  const Micros end = typeFiles(s, kAtMainScreen, {"S", "COPY\r"});
  // One second is enough here, as Save As writes to disk and has no transfer to wait for.
  s.type(end + kSecond, "Q");
  s.runUntil(end + 2 * kSecond);
  EXPECT_EQ(s.w.world.directory.read("COPY.MRY"), sampleFile());
  EXPECT_EQ(s.operationCommands(), Commands{});
  EXPECT_EQ(s.w.radio.state().memory, radioBefore.memory);
}

TEST(MemoryFilesTest, ClearSendsTheBlankMemoriesAndBlanksTableFileAndRadio) {
  OperatorSession s(sim::defaultStartState(), sampleFile());
  const Micros end = typeFiles(s, kAtMainScreen, {"C", "BLANK\r"});
  s.type(end + kTransfer, "Q");
  s.runUntil(end + kTransfer + kSecond);

  // Clear goes by half, not by table index: first the receive half of channels 00 to 99, then the
  // transmit half of 90 to 99. Open and New As instead take both halves of a channel together from
  // 90 on.
  Commands expected;
  for (int channel = 0; channel < 100; ++channel) {
    // The 17 zeros are eleven of frequency, then mode, lock-out and the last four, which is the
    // same command Open sends for an empty record.
    expected.push_back("mw00" + std::string(channel < 10 ? "0" : "") + std::to_string(channel) +
                       "00000000000000000;");
  }
  for (int channel = 90; channel < 100; ++channel) {
    expected.push_back("mw10" + std::to_string(channel) + "00000000000000000;");
  }
  EXPECT_EQ(s.operationCommands(), expected);

  // These are the places where the numbering changes: both ends of the table, the last single
  // channel at 89 and the first pair at 90 and 91. A blank entry keeps its channel number and its
  // letter.
  const struct {
    int index;
    const char* image;
  } entries[] = {{0, "00f  0.000.00    "},  {3, "03f  0.000.00    "},  {89, "89f  0.000.00    "},
                 {90, "90r  0.000.00    "}, {91, "90t  0.000.00    "}, {108, "99r  0.000.00    "},
                 {109, "99t  0.000.00    "}};
  for (const auto& e : entries) {
    EXPECT_EQ(memoryEntryText(e.index, entryAt(s.program.memory, e.index)), e.image) << e.index;
  }
  EXPECT_EQ(s.w.world.directory.read("BLANK.MRY"), testkit::emptyMemoryFile());
  EXPECT_EQ(s.w.radio.state().memory, sim::RadioState{}.memory) << "every half empty";
  EXPECT_EQ(s.row(13, 27, 43), "00f  0.000.00    ") << "the list shows the blank table";
}

// The radio's memories of the default start with a transmit half on 95.
sim::RadioState radioWithMemories() {
  sim::RadioState state = sim::defaultStartState();
  // The receive half of 95 stays empty, so New As must bring in a transmit half that stands alone.
  state.memory[95].transmit = {21'300'000, 3, '0'};
  return state;
}

// New As makes the new file current in the running program but leaves quindle.def as it was; Save
// As and Clear XCVR change both.
TEST(MemoryFilesTest, NewAsReadsEveryHalfIntoANewFileAndKeepsTheConfiguration) {
  OperatorSession s(radioWithMemories(), sampleFile());
  const Micros end = typeFiles(s, kAtMainScreen, {"N", "NEWFILE\r"});
  s.type(end + kTransfer, "Q");
  s.runUntil(end + kTransfer + kSecond);

  Commands reads;
  for (int channel = 0; channel < 100; ++channel) {
    const std::string cc = (channel < 10 ? "0" : "") + std::to_string(channel);
    // Reads follow the table's order: one for each channel below 90, then receive and transmit in
    // turn, which makes 90 + 20 = 110.
    reads.push_back("mr00" + cc + ";");
    if (channel >= 90) reads.push_back("mr10" + cc + ";");
  }
  EXPECT_EQ(s.operationCommands(), reads);

  // Begins with an empty file, so a record not named below must come out empty. Sample entries
  // such as 03f must be gone, since New As replaces the table and does not merge into it.
  std::string expected = testkit::emptyMemoryFile();
  expected = withRecord(expected, 0, "00f 14.230.00 USB");
  expected = withRecord(expected, 1, "01f  7.074.00 USB");
  expected = withRecord(expected, 2, "02f 10.000.00 AM ");
  expected = withRecord(expected, 5, "05f. 3.985.00 LSB");
  expected = withRecord(expected, 90, "90r 14.195.00 USB");
  expected = withRecord(expected, 91, "90t 14.225.00 USB");
  expected = withRecord(expected, 101, "95t 21.300.00 CW ");
  EXPECT_EQ(s.w.world.directory.read("NEWFILE.MRY"), expected);
  EXPECT_EQ(imagesOf(s.program.memory), imagesOfFile(expected));
  EXPECT_EQ(s.program.core.memoryFileName, "NEWFILE.MRY");
  EXPECT_EQ(s.w.world.directory.read("quindle.def"), kDemoConfig) << "still names DEMO";
  EXPECT_EQ(s.w.world.directory.read("DEMO.MRY"), sampleFile());
}

TEST(MemoryFilesTest, TransfersCountWhatTheRadioHasGotUnderTheirMessage) {
  struct Case {
    const char* choice;
    const char* message;
    const char* command;  // what the count counts
  };
  const Case cases[] = {
      {"O", "Loading XCVR", "mw"},
      {"C", "Clearing XCVR", "mw"},
      {"N", "Reading memories", "mr"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.choice);
    OperatorSession s(radioWithMemories(), sampleFile());
    // Open needs a file of this name to load. For the other two items it is an existing file that
    // they replace.
    s.w.world.directory.write("NEWFILE.MRY", sampleFile());
    const Micros end = typeFiles(s, kAtMainScreen, {c.choice, "NEWFILE\r"});
    struct Seen {
      std::string message;
      std::string count;
      int heard = 0;
      std::string clock;
    };
    std::vector<Seen> seen;
    // Two looks while the transfer is running and one after its end, a second before "Q" is typed.
    for (Micros t : {end + kSecond, end + 3 * kSecond, end + kTransfer - kSecond}) {
      // The looks run later, inside runUntil, so what they capture by reference must live until
      // then. The loop's own t does not, and is not used inside.
      s.at(t, [&] {
        int heard = 0;
        for (const std::string& command : s.operationCommands()) {
          // Counts by the first two letters of the command, so that only the kind this item's
          // counter stands for is compared with the number on the screen.
          heard += command.compare(0, 2, c.command) == 0 ? 1 : 0;
        }
        seen.push_back({s.row(22, 6, 5 + static_cast<int>(std::string(c.message).size())),
                        s.row(23, 6, 12), heard, s.row(10, 7, 14)});
      });
    }
    s.type(end + kTransfer, "Q");
    s.runUntil(end + kTransfer + kSecond);

    // The loop and the lines after it index up to seen[2], so a missing look has to stop the test
    // here.
    ASSERT_EQ(seen.size(), 3u);
    int last = 0;
    for (std::size_t i = 0; i < 2; ++i) {
      EXPECT_EQ(seen[i].message, c.message);
      EXPECT_EQ(seen[i].count.substr(3), "/110");
      // The field reads like "nnn/110". std::stoi skips leading blanks, so the number may be
      // padded with them.
      const int count = std::stoi(seen[i].count.substr(0, 3));
      EXPECT_GT(count, last) << "the count goes up";
      EXPECT_LT(count, 110);
      // The count is what the radio has got; a read may be on its way.
      EXPECT_GE(seen[i].heard, count);
      EXPECT_LE(seen[i].heard, count + 1);
      last = count;
    }
    // The clock goes on while the count does: two seconds between the looks.
    auto seconds = [](const std::string& clock) {
      return std::stoi(clock.substr(0, 2)) * 3600 + std::stoi(clock.substr(3, 2)) * 60 +
             std::stoi(clock.substr(6, 2));
    };
    // The clock shows whole seconds, so two looks two seconds apart may differ by one more or one
    // less.
    EXPECT_NEAR(seconds(seen[1].clock) - seconds(seen[0].clock), 2, 1)
        << seen[0].clock << " then " << seen[1].clock;
    EXPECT_EQ(seen[2].message, std::string(std::string(c.message).size(), ' '))
        << "the menu is back once all 110 are through";
    EXPECT_EQ(seen[2].heard, 110);
  }
}

// New As collects the answers first and changes the table, the name and the disk only after the
// last one. A link that fails partway therefore leaves nothing to undo.
TEST(MemoryFilesTest, ATimeOutInTheMiddleOfNewAsLeavesTableAndFilesAsTheyWere) {
  OperatorSession s(radioWithMemories(), sampleFile());
  const Micros end = typeFiles(s, kAtMainScreen, {"N", "NEWFILE\r"});
  // Two seconds in, some reads have been answered and others are still to come. The look four
  // seconds later leaves time for the read to time out and the error box to appear.
  s.at(end + 2 * kSecond, [&] { s.w.radio.setSilent(true); });
  std::string box;
  std::vector<std::string> tableAtBox;
  std::string nameAtBox;
  s.at(end + 6 * kSecond, [&] {
    box = s.row(4, 33, 49);
    // Copied while the box is up, because a failed link makes the menu return Next::restart, and
    // what the program holds after that need not be what the failure left.
    tableAtBox = imagesOf(s.program.memory);
    nameAtBox = s.program.core.memoryFileName;
  });
  s.runUntil(end + 7 * kSecond);

  EXPECT_EQ(box, "I/O ERROR: COMM 1");
  EXPECT_EQ(tableAtBox, imagesOfFile(sampleFile())) << "no half-read table is made current";
  EXPECT_EQ(nameAtBox, "DEMO.MRY");
  EXPECT_FALSE(fs::exists(s.w.world.directory.file("NEWFILE.MRY")));
  EXPECT_EQ(s.w.world.directory.read("DEMO.MRY"), sampleFile());
  EXPECT_EQ(s.w.world.directory.read("quindle.def"), kDemoConfig);
  const Commands sent = s.operationCommands();
  EXPECT_GT(sent.size(), 1u);
  EXPECT_LT(sent.size(), 110u) << "the reads stop at the one that failed";
}

// The number of commands shows the order of the steps. Open, Save As and Clear XCVR do their
// writing to disk before any command, so a failure there leaves 0 sent; New As must read 110
// entries before it has a table to write.
TEST(MemoryFilesTest, AFileThatCannotBeWrittenIsReportedAndNothingBecomesCurrent) {
  struct Case {
    const char* what;
    const char* choice;
    const char* broken;  // made a directory, so no write can replace it
    const char* shownName;
    std::size_t commands;
  };
  const Case cases[] = {
      {"Save As, the memory file", "S", "NEWFILE.MRY", "NEWFILE.MRY", 0},
      {"Save As, quindle.def", "S", "quindle.def", "quindle.def", 0},
      {"New As, the memory file", "N", "NEWFILE.MRY", "NEWFILE.MRY", 110},
      {"Clear XCVR, the memory file", "C", "NEWFILE.MRY", "NEWFILE.MRY", 0},
      {"Clear XCVR, quindle.def", "C", "quindle.def", "quindle.def", 0},
      {"Open, quindle.def", "O", "quindle.def", "quindle.def", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OperatorSession s(sim::defaultStartState(), sampleFile());
    s.w.world.directory.write("NEWFILE.MRY", sampleFile());
    const std::string path = s.w.world.directory.file(c.broken);
    // Done half a second before the main screen, so the program has already started from a real
    // quindle.def and DEMO.MRY is current. The file has to be removed first, because a directory
    // cannot be created over it.
    s.at(kAtMainScreen - kSecond / 2, [&] {
      fs::remove(path);
      fs::create_directory(path);
    });
    const sim::RadioState radioBefore = s.w.radio.state();
    const Micros end = typeFiles(s, kAtMainScreen, {c.choice, "NEWFILE\r"});
    std::string shown;
    std::string what;
    std::string field;
    // Late enough for New As too, whose message comes only after its 110 reads. The message stays
    // until the "k" typed a second later.
    s.at(end + kTransfer - kSecond, [&] {
      shown = s.row(15, 3, 2 + static_cast<int>(std::string(c.shownName).size()));
      what = s.row(16, 3, 11);
      field = s.row(10, 16, 27);
    });
    s.type(end + kTransfer, "k");
    s.type(end + kTransfer + kSecond, "Q");
    s.runUntil(end + kTransfer + 2 * kSecond);

    EXPECT_EQ(shown, c.shownName);
    EXPECT_EQ(what, "not saved");
    EXPECT_EQ(field, "  DEMO.MRY  ") << "the name field is not changed";
    EXPECT_EQ(s.program.core.memoryFileName, "DEMO.MRY");
    EXPECT_EQ(imagesOf(s.program.memory), imagesOfFile(sampleFile()));
    EXPECT_EQ(s.operationCommands().size(), c.commands);
    EXPECT_EQ(s.w.radio.state().memory, radioBefore.memory) << "the radio is not changed";
    EXPECT_TRUE(fs::is_directory(path)) << "nothing claims the file was saved";
  }
}

// Save As, New As and Clear XCVR onto an existing file: the file holds
// exactly the new table and its previous content stands beside it as .BAK,
// also when it was longer than a memory file; a file that already holds the
// new table keeps no backup. A backup that cannot be written stops the item
// before anything changes.
TEST(MemoryFilesTest, ReplacingAFileKeepsItsPreviousContentAsBak) {
  // Differs from the sample file, from the radio's memories and from a blank table, so the backup
  // cannot be mistaken for what any of the three items writes.
  const std::string other = withRecord(testkit::emptyMemoryFile(), 7, "07f  7.030.00 CW ");
  struct Case {
    const char* what;
    const char* choice;
    const char* typed;
    std::string before;                 // OTHER.MRY before
    std::optional<std::string> backup;  // OTHER.BAK after; nothing for none
  };
  // The backup is the old content in full, even the 1873 characters of the longer file. When old
  // and new are the same there is nothing to keep, and no OTHER.BAK appears.
  const Case cases[] = {
      {"Save As", "S", "OTHER\r", other, other},
      {"Save As onto a longer file", "S", "OTHER\r", other + "xyz", other + "xyz"},
      {"Save As onto the same content", "S", "OTHER\r", sampleFile(), std::nullopt},
      {"New As", "N", "other\r", other, other},
      {"Clear XCVR", "C", "OTHER\r", other, other},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OperatorSession s(sim::defaultStartState(), sampleFile());
    s.w.world.directory.write("OTHER.MRY", c.before);
    const Micros end = typeFiles(s, kAtMainScreen, {c.choice, c.typed});
    s.type(end + kTransfer, "Q");
    s.runUntil(end + kTransfer + kSecond);
    EXPECT_EQ(s.program.core.memoryFileName, "OTHER.MRY");
    // The exact size shows that the three extra characters of the longer file are gone and were
    // not left behind the new records.
    EXPECT_EQ(s.w.world.directory.read("OTHER.MRY").size(), 1870u);
    // Compared with the table instead of a fixed text, because the three items end with different
    // tables: the sample, the radio's memories and a blank one.
    EXPECT_EQ(imagesOfFile(s.w.world.directory.read("OTHER.MRY")), imagesOf(s.program.memory));
    if (c.backup) {
      EXPECT_EQ(s.w.world.directory.read("OTHER.BAK"), *c.backup);
    } else {
      EXPECT_FALSE(fs::exists(s.w.world.directory.file("OTHER.BAK")));
    }
    EXPECT_EQ(s.w.world.directory.read("DEMO.MRY"), sampleFile());
  }
}

TEST(MemoryFilesTest, ABackupThatCannotBeWrittenChangesNothing) {
  const std::string other = withRecord(testkit::emptyMemoryFile(), 7, "07f  7.030.00 CW ");
  struct Case {
    const char* choice;
    std::size_t commands;  // New As reads the radio before it writes
  };
  // Clear XCVR makes its backup before it sends anything, so the radio keeps its memories when the
  // backup fails.
  const Case cases[] = {{"S", 0}, {"N", 110}, {"C", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.choice);
    OperatorSession s(sim::defaultStartState(), sampleFile());
    s.w.world.directory.write("OTHER.MRY", other);
    // A directory in the backup's place makes the backup fail while OTHER.MRY itself could still
    // be written, so it is the failed backup that must stop the item.
    fs::create_directory(s.w.world.directory.file("OTHER.BAK"));
    const sim::RadioState radioBefore = s.w.radio.state();
    const Micros end = typeFiles(s, kAtMainScreen, {c.choice, "OTHER\r"});
    std::string message;
    s.at(end + kTransfer - kSecond,
         [&] { message = s.row(15, 3, 11) + "|" + s.row(16, 3, 22) + "|" + s.row(18, 3, 23); });
    s.type(end + kTransfer, "k");
    s.type(end + kTransfer + kSecond, "Q");
    s.runUntil(end + kTransfer + 2 * kSecond);

    EXPECT_EQ(message, "OTHER.MRY|not saved: no backup|not a regular file   ");
    EXPECT_EQ(s.w.world.directory.read("OTHER.MRY"), other);
    EXPECT_TRUE(fs::is_directory(s.w.world.directory.file("OTHER.BAK")));
    EXPECT_EQ(s.program.core.memoryFileName, "DEMO.MRY");
    EXPECT_EQ(s.w.world.directory.read("quindle.def"), kDemoConfig);
    EXPECT_EQ(imagesOf(s.program.memory), imagesOfFile(sampleFile()));
    EXPECT_EQ(s.operationCommands().size(), c.commands);
    EXPECT_EQ(s.w.radio.state().memory, radioBefore.memory);
  }
}

TEST(MemoryFilesTest, NamesAreFoundOnDiskWithoutRegardToLetterCase) {
  struct Case {
    const char* what;
    const char* choice;
    const char* typed;
    std::vector<std::string> onDisk;  // the memory files after, besides DEMO.MRY
  };
  // A match on disk keeps its own spelling: Save As writes into contest.mry, and the backup takes
  // that stem with ".BAK" in capitals. Without a match the new file gets the name in capitals, as
  // with FRESH.MRY.
  const Case cases[] = {
      {"Open of a file copied in as lower case", "O", "Contest\r", {"contest.mry"}},
      {"Save As over it, its old content kept", "S", "CONTEST\r", {"contest.BAK", "contest.mry"}},
      {"New As of a name not on disk", "N", "fresh\r", {"FRESH.MRY", "contest.mry"}},
  };
  const std::string contest = withRecord(testkit::emptyMemoryFile(), 7, "07f  7.030.00 CW ");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OperatorSession s(sim::defaultStartState(), sampleFile());
    s.w.world.directory.write("contest.mry", contest);
    Micros end = typeFiles(s, kAtMainScreen, {c.choice, c.typed});
    s.type(end + kTransfer, "Q");
    s.runUntil(end + kTransfer + kSecond);
    std::vector<std::string> expected = c.onDisk;
    // The list must be in namesIn's order. DEMO.MRY sorts before the names in each case and
    // quindle.def after them, so one goes in front and the other at the end.
    expected.insert(expected.begin(), "DEMO.MRY");
    expected.push_back("quindle.def");
    EXPECT_EQ(namesIn(s.w.world.directory.path()), expected);
    if (std::string(c.choice) == "O") {
      EXPECT_EQ(memoryEntryText(7, entryAt(s.program.memory, 7)), "07f  7.030.00 CW ");
      EXPECT_EQ(s.operationCommands().at(7), "mw000700007030000300000;");
      // The program's own name for the file is in capitals, whatever the spelling on disk, and
      // quindle.def gets the same form.
      EXPECT_EQ(s.program.core.memoryFileName, "CONTEST.MRY");
      EXPECT_EQ(s.w.world.directory.read("quindle.def"), "1CONTEST         1721");
    }
    if (std::string(c.choice) == "S") {
      EXPECT_EQ(s.w.world.directory.read("contest.mry"), sampleFile());
    }
  }
}

// Covers the file loaded at start, which is found through quindle.def and not through the menu. It
// therefore runs the program directly on a RadioWorld, without an OperatorSession.
TEST(MemoryFilesTest, TheProgramStartsWithAMemoryFileNamedInOtherLetterCase) {
  testkit::RadioWorld w;
  w.world.directory.write("quindle.def", "1CONTEST         1721");
  w.world.directory.write("contest.mry",
                          withRecord(testkit::emptyMemoryFile(), 0, "00f  7.030.00 CW "));
  w.world.keyboard.type(keys::character(' '), kSecond);
  w.world.waiter.setTimeLimit(3 * kSecond);
  // No key ends the program here, so it runs until the three seconds are up and the waiter throws.
  // The exception is the expected end of the run; the table and the screen are looked at
  // afterwards.
  EXPECT_THROW(runProgram(w.program), testkit::WorldStalled);
  EXPECT_EQ(memoryEntryText(0, entryAt(w.program.memory, 0)), "00f  7.030.00 CW ");
  EXPECT_EQ(testkit::cellsText(w.world.shownPage(), 10, 16, 27), "CONTEST.MRY ");
}

}  // namespace
}  // namespace quindle
