// The SCAN menu (F7) against the simulated transceiver: the scan file read
// and made when the menu opens, the editors of groups and ranges with the
// file written once on leaving, Tog Lock in the table, the file and the
// radio, and scans refused that could never be stopped.
#include "scan/scan_menu.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "kit/operator_session.h"
#include "kit/session_keys.h"
#include "program/program.h"

namespace quindle {
namespace {

using Keys = std::vector<std::string>;

// Key texts are a tenth of a second apart, and the screen is read halfway between two of them,
// when the answer to one is drawn and the next is not yet typed.
constexpr Micros kKeyGap = kSecond / 10;

// Groups 0-5 then ranges 0-5, each record different where it matters.
const std::string kScanFile = std::string("U0305 8") + "L000000" + "x101102" + "L001200" +
                              "L000000" + "L000000" + "U2021  " + "L000000" + "L000000" +
                              "L000000" + "L000000" + "L000000";

// Scripts one F7 session on the simulated clock. Keys and screen readings are scheduled first and
// happen when runUntil is called, so variables captured by a reading hold nothing useful before
// that.
struct ScanSession : OperatorSession {
  using OperatorSession::OperatorSession;
  // F7, then each text typed a little after the one before.
  void scan(const Keys& keys) {
    function(kAtMainScreen, 7);
    for (std::size_t i = 0; i < keys.size(); ++i) {
      // Text i is typed i + 1 gaps after F7, so the first comes 0.1 s after it and the second 0.2
      // s.
      type(kAtMainScreen + static_cast<Micros>(i + 1) * kKeyGap, keys[i]);
    }
  }
  // The screen `step` key texts after F7 (and half a gap after that key).
  void look(std::size_t step, std::function<void()> reading) {
    // look(2) reads 0.25 s after F7: the second text was typed at 0.2 s and the third is due at
    // 0.3 s. look(0) sees the screen that F7 alone brought up.
    at(kAtMainScreen + static_cast<Micros>(step) * kKeyGap + kKeyGap / 2, std::move(reading));
  }
  std::string scanPath() { return w.world.directory.file(kScanFileName); }
  std::string scanFile() { return w.world.directory.read(kScanFileName); }
  // Tells whether a file was replaced by a new one even if the bytes are equal. A missing file
  // gives 0.
  ino_t scanInode() {
    struct stat info {};
    return ::stat(scanPath().c_str(), &info) == 0 ? info.st_ino : 0;
  }
};

TEST(ScanMenuTest, F7ShowsTheScanMenuAndMakesAMissingScanFile) {
  ScanSession s;
  std::string title, items, prompt, labels;
  bool fileWhileOpen = false;
  // The empty first text types nothing; it only delays Q by one gap, so the menu is still open
  // when look(0) reads it.
  s.scan({"", "Q"});
  s.look(0, [&] {
    title = s.row(13, 2, 24);
    items = s.row(14, 3, 23) + "|" + s.row(20, 3, 23);
    prompt = s.row(21, 4, 20);
    labels = s.row(25, 1, 80);
    fileWhileOpen = std::filesystem::exists(s.scanPath());
  });
  s.runUntil(5 * kSecond);
  EXPECT_EQ(title, "         SCAN          ");
  EXPECT_EQ(items, "Groups..............G|Quit................Q");
  EXPECT_EQ(prompt, "Choose (GRBMATQ):");
  // The labels take 75 columns and five blanks fill the row to 80, so remains of the main screen's
  // line would be noticed.
  EXPECT_EQ(labels, "1)Groups  2)Ranges  3)Both  4)Mod groups  5)Altr ranges  6)Tog Lock  7)Quit" +
                        std::string(5, ' '));
  EXPECT_TRUE(fileWhileOpen);
  EXPECT_EQ(s.scanFile(), "") << "made empty, not written";
  EXPECT_EQ(s.operationCommands(), Commands{});
  EXPECT_EQ(s.row(25, 48, 53), "7)Scan") << "the soft-key line after the operation";
}

// Runs one editing session per case and compares the whole file, so a change to a neighbouring
// record fails as well as a wrong value in the edited one.
TEST(ScanMenuTest, AnAcceptedEditWritesTheFileOnceOnLeaving) {
  struct Case {
    const char* what;
    std::string before;
    Keys keys;
    // Counted from 1 through both tables: groups 0-5 are records 1-6 and ranges 0-5 are records
    // 7-12.
    int record;
    const char* after;
  };
  // A record is a lock character, then begin, end and dwell or speed of two characters each:
  // "U0305 8" is unlocked, 03 to 05, dwell 8. Two digits complete a value by themselves, so after
  // "47" the "\r" already answers the entry question and leaves the editor; a single digit such as
  // "7\r" needs its own Enter first.
  const Case cases[] = {
      {"5 typed for begin is 05", kScanFile, {"M", "0", "B", "5\r", "Q", "Q"}, 1, "U0505 8"},
      {"end of a group, two digits end the entry",
       kScanFile,
       {"M", "3", "E", "47", "\r", "Q"},
       4,
       "L004700"},
      {"dwell with D", kScanFile, {"M", "0", "D", "12", "\r", "Q"}, 1, "U030512"},
      {"dwell with S", kScanFile, {"M", "0", "S", "7\r", "\r", "Q"}, 1, "U030507"},
      {"speed with D", kScanFile, {"A", "0", "D", "99", "\r", "Q"}, 7, "U202199"},
      {"speed with S", kScanFile, {"A", "5", "S", "1\r", "\r", "Q"}, 12, "L000001"},
      {"an empty value empties the field",
       kScanFile,
       {"M", "0", "B", "\r", "Q", "Q"},
       1,
       "U  05 8"},
      {"lock L becomes U", kScanFile, {"M", "1", "L", "Q", "Q"}, 2, "U000000"},
      {"lock U becomes L", kScanFile, {"A", "0", "L", "\r", "Q"}, 7, "L2021  "},
      {"a lock neither L nor U becomes L", kScanFile, {"M", "2", "L", "\r", "Q"}, 3, "L101102"},
      {"two edits", kScanFile, {"M", "0", "L", "0", "E", "9\r", "Q", "Q"}, 1, "L0309 8"},
      {"Esc in a value leaves the field as it was",
       kScanFile,
       {"M", "0", "B", "1\x1b", "0", "E", "9\r", "Q", "Q"},
       1,
       "U0309 8"},
      {"a short file: the records it lacks are blanks",
       "U0305 8",
       {"M", "1", "L", "Q", "Q"},
       2,
       "L      "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new session for each case, so that no edit is carried over in the program's scan table.
    ScanSession s;
    s.w.world.directory.write(kScanFileName, c.before);
    s.scan(c.keys);
    s.runUntil(6 * kSecond);
    std::string expected = c.before;
    // A save writes all 12 records of 7 characters, 84 in all. The short file of the last case
    // therefore grows, with blanks for what it lacked, and its blank lock turns into L like any
    // mark other than L.
    expected.resize(84, ' ');
    // Record 7, the first range, starts at offset 42 and record 12 at 77.
    expected.replace(static_cast<std::size_t>(c.record - 1) * 7, 7, c.after);
    EXPECT_EQ(s.scanFile(), expected);
    EXPECT_EQ(s.operationCommands(), Commands{});
    EXPECT_EQ(s.row(25, 48, 53), "7)Scan") << "the operation is over";
  }
}

TEST(ScanMenuTest, LeavingWithoutAnEditWritesNothing) {
  // Choosing an entry is not an edit yet. In the last three cases the third text leaves the field
  // question, the fourth the entry question and the fifth the menu.
  const Keys cases[] = {
      {"M", "Q", "Q"},
      {"M", "\r", "Q"},
      {"M", "0", "Q", "Q", "Q"},
      {"A", "3", "\r", "\r", "\r"},
      {"M", "0", "\x1b", "\x1b", "\x1b"},  // Esc backs out of each question
  };
  for (const Keys& keys : cases) {
    SCOPED_TRACE(keys[0] + keys[1]);
    ScanSession s;
    // The file is short on purpose: a save would lengthen it to 84 characters, so even an
    // unchanged table written back would show.
    s.w.world.directory.write(kScanFileName, "U0305 8");
    // Taken before the run, since it is compared with the inode found after it.
    const ino_t before = s.scanInode();
    s.scan(keys);
    s.runUntil(6 * kSecond);
    EXPECT_EQ(s.scanFile(), "U0305 8");
    EXPECT_EQ(s.scanInode(), before) << "the file was not replaced";
  }
}

TEST(ScanMenuTest, TheEditorAsksAtItsPlaces) {
  struct Case {
    const char* table;  // "M" or "A"
    const char* field;
    const char* title;
    const char* entryQuestion;  // row 22 from column 9
    const char* selected;       // row 22 from column 5
    const char* fieldQuestion;  // row 23 from column 3
    const char* valueLabel;     // row 23 from column 10
  };
  // D and S are typed in both tables, and the label follows the table, not the key: S among the
  // groups asks for "Dly", D among the ranges for "Spd".
  const Case cases[] = {
      {"M", "B", "Edit Groups", "Group #:", "Group 4 selected", "L)ck,B)gn,E)nd,D)ly:", "Bgn 4:"},
      {"M", "E", "Edit Groups", "Group #:", "Group 4 selected", "L)ck,B)gn,E)nd,D)ly:", "End 4:"},
      {"M", "S", "Edit Groups", "Group #:", "Group 4 selected", "L)ck,B)gn,E)nd,D)ly:", "Dly 4:"},
      {"A", "D", "Edit Ranges", "Range #:", "Range 4 selected", "L)ck,B)gn,E)nd,S)pd:", "Spd 4:"},
      {"A", "S", "Edit Ranges", "Range #:", "Range 4 selected", "L)ck,B)gn,E)nd,S)pd:", "Spd 4:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.table) + c.field);
    ScanSession s;
    s.w.world.directory.write(kScanFileName, kScanFile);
    std::string title, entryQuestion, row25, selected, fieldQuestion, valueLabel, cleared;
    // Text 1 opens the editor, 2 picks entry 4, 3 picks the field and 4 gives an empty value; the
    // readings below follow these steps.
    s.scan({c.table, "4", c.field, "\r", "Q", "Q"});
    s.look(1, [&] {
      title = s.row(13, 8, 18);
      entryQuestion = s.row(22, 9, 16);
      row25 = s.row(25, 1, 80);
    });
    s.look(2, [&] {
      selected = s.row(22, 5, 20);
      fieldQuestion = s.row(23, 3, 22);
    });
    s.look(3, [&] { valueLabel = s.row(23, 10, 15); });
    // The field question and the value label share row 23, so whatever was not erased would stand
    // beside the next question.
    s.look(4, [&] { cleared = s.row(23, 2, 24); });
    s.runUntil(6 * kSecond);
    EXPECT_EQ(title, c.title);
    EXPECT_EQ(entryQuestion, c.entryQuestion);
    EXPECT_EQ(row25, std::string(80, ' '));
    EXPECT_EQ(selected, c.selected);
    EXPECT_EQ(fieldQuestion, c.fieldQuestion);
    EXPECT_EQ(valueLabel, c.valueLabel);
    EXPECT_EQ(cleared, std::string(23, ' ')) << "the field question erased after the value";
  }
}

// Follows one toggle through its three places: the mark in the memory table, the same mark in the
// file and the lock digit in the radio. The cases go both ways and include either half of a split
// channel.
TEST(ScanMenuTest, TogLockTurnsTheMarkOverInTheTableTheFileAndTheRadio) {
  struct Case {
    const char* what;
    const char* typed;
    // The place in the memory table and file, which differs from the radio's channel number for a
    // transmit half: 95T is entry 100 here but channel 95 in the commands.
    int index;
    bool lockedBefore;
    const char* read;
    int channel;
    char radioLockAfter;  // of the receive half, the half the read and write name
  };
  const Case cases[] = {
      {"channel 02 locked out", "2\r", 2, false, "MR0002;", 2, '1'},
      {"channel 05 taken back in", "5\r", 5, true, "MR0005;", 5, '0'},
      // A split channel's one lock-out is its receive half's, whichever half
      // is typed.
      {"the transmit half of 95", "95T", 100, false, "MR0095;", 95, '1'},
      {"the transmit half of 95 taken back in", "95T", 100, true, "MR0095;", 95, '0'},
      {"the receive half of 90", "90R", 90, false, "MR0090;", 90, '1'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sim::RadioState start = sim::defaultStartState();
    // The radio holds '0' for channel 95 even in the case whose file marks it locked. That case
    // expects '0' to be sent, so the digit must come from the table's mark turned over, not from
    // the radio's own digit.
    start.memory[95].receive = {21'300'000, 3, '0'};
    std::string file = testkit::emptyMemoryFile();
    // A memory record has 17 characters with the lock mark in the fourth, '.' for locked and a
    // blank for not: entry 5 has its mark at offset 88.
    if (c.lockedBefore) file[static_cast<std::size_t>(c.index) * 17 + 3] = '.';
    ScanSession s(start, file);
    std::string question;
    s.scan({"T", c.typed, "Q"});
    s.look(1, [&] { question = s.row(22, 8, 17); });
    s.runUntil(6 * kSecond);
    EXPECT_EQ(question, "Toggle ##:");
    const Commands sent = s.operationCommands();
    // One read and one write. The check is an ASSERT because both elements are indexed below.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], c.read);
    // The expected write is the radio's reply for the channel with two characters changed: MR
    // becomes MW, and position 18 takes the new lock digit. The rest has to go back to the radio
    // as it was read.
    std::string write = s.w.radio.memoryReply(0, c.channel);
    write[1] = 'W';
    write[18] = c.radioLockAfter;
    EXPECT_EQ(sent[1], write) << "the reply with its lock digit and W";
    EXPECT_EQ(s.w.radio.state().memory[static_cast<std::size_t>(c.channel)].receive.lockout,
              c.radioLockAfter);
    const char markAfter = c.lockedBefore ? ' ' : '.';
    EXPECT_EQ(memoryEntryText(c.index, entryAt(s.program.memory, c.index))[3], markAfter);
    EXPECT_EQ(s.memoryFile()[static_cast<std::size_t>(c.index) * 17 + 3], markAfter)
        << "record " << c.index + 1;
    // Puts the old mark back in a copy of the new file; if the copy then equals the old file, the
    // mark was the sole difference.
    std::string others = s.memoryFile();
    others[static_cast<std::size_t>(c.index) * 17 + 3] =
        file[static_cast<std::size_t>(c.index) * 17 + 3];
    EXPECT_EQ(others, file) << "nothing else changed in the file";
  }
}

TEST(ScanMenuTest, TogLockWithoutAChannelDoesNothing) {
  for (const char* typed : {"\r", "Q"}) {
    SCOPED_TRACE(typed);
    ScanSession s;
    const std::string file = s.memoryFile();
    std::string menuAgain;
    s.scan({"T", typed, "Q"});
    // After the second text the menu stands again, and the Q that follows is an answer to it, not
    // to Tog Lock.
    s.look(2, [&] { menuAgain = s.row(13, 11, 14); });
    s.runUntil(6 * kSecond);
    EXPECT_EQ(menuAgain, "SCAN");
    EXPECT_EQ(s.operationCommands(), Commands{});
    EXPECT_EQ(s.memoryFile(), file);
  }
}

// The bottom edge of the menu window, 25 columns wide as read from row 24: a corner, 23 line
// pieces and a corner.
const std::string kMenuWindowBottom = "\xC8" + std::string(23, '\xCD') + "\xBC";

// "1" then "q" is no channel 01: Tog Lock refuses it and sends nothing. Its
// question shows no labels of the SCAN menu on row 25. The
// refusal stands inside the window above the entry, whose frame stays whole,
// and what it covered comes back.
TEST(ScanMenuTest, TogLockRefusesADigitThenAHotKeyInsideTheFrame) {
  ScanSession s;
  const std::string file = s.memoryFile();
  std::string before, message, after, typedAfter;
  // "1q" is refused, "k" dismisses the refusal, "q" answers the question that is still open, and
  // "Q" leaves the menu.
  s.scan({"T", "1q", "k", "q", "Q"});
  std::string row25;
  s.look(1, [&] {
    before = s.row(20, 1, 25) + "|" + s.row(21, 1, 25);
    row25 = s.row(25, 1, 80);
  });
  s.look(2, [&] {
    message =
        s.row(20, 2, 24) + "|" + s.row(21, 2, 24) + "|" + s.row(23, 2, 24) + "|" + s.row(24, 1, 25);
  });
  s.look(3, [&] {
    // The same two rows as in the first reading, since the refusal was drawn over them; the blank
    // columns of row 22 show that the refused digit is gone too.
    after = s.row(20, 1, 25) + "|" + s.row(21, 1, 25);
    typedAfter = s.row(22, 19, 24) + "|" + s.row(24, 1, 25);
  });
  s.runUntil(6 * kSecond);
  EXPECT_EQ(message, "   Out of Range        |   Press any key       |" + std::string(23, ' ') +
                         "|" + kMenuWindowBottom);
  EXPECT_EQ(after, before);
  EXPECT_EQ(row25, std::string(80, ' ')) << "no labels of the SCAN menu at its question";
  EXPECT_EQ(typedAfter, std::string(6, ' ') + "|" + kMenuWindowBottom);
  EXPECT_EQ(s.operationCommands(), Commands{});
  EXPECT_EQ(s.memoryFile(), file);
}

// The same in the scan editor's value: "5" then "q" does not make it 05.
TEST(ScanMenuTest, TheEditorRefusesADigitThenAHotKeyInsideTheFrame) {
  ScanSession s;
  s.w.world.directory.write(kScanFileName, kScanFile);
  std::string message, frame;
  // The refusal keeps the value question open: after "k" has dismissed it, "7\r" still answers for
  // the begin field of group 1.
  s.scan({"M", "1", "B", "5q", "k", "7\r", "Q", "Q"});
  // One row lower than in Tog Lock, whose question is on row 22 while the value is typed on row
  // 23.
  s.look(4, [&] {
    message = s.row(21, 2, 24) + "|" + s.row(22, 2, 24);
    frame = s.row(24, 1, 25);
  });
  s.runUntil(6 * kSecond);
  EXPECT_EQ(message, "   Out of Range        |   Press any key       ");
  EXPECT_EQ(frame, kMenuWindowBottom);
  std::string expected = kScanFile;
  // Group 1 is the second record, at offset 7, and its begin field follows the lock character.
  expected.replace(7 + 1, 2, "07");
  EXPECT_EQ(s.scanFile(), expected);
}

TEST(ScanMenuTest, AFailedReadInTogLockChangesNoMarkAndEndsTheOperation) {
  ScanSession s;
  const std::string file = s.memoryFile();
  const sim::RadioState radioBefore = s.w.radio.state();
  // The radio falls silent once the menu is open, at the moment T is typed, so the channel read is
  // the first command left without an answer.
  s.at(kAtMainScreen + kKeyGap, [&] { s.w.radio.setSilent(true); });
  s.scan({"T", "2\r"});
  std::string box;
  // Read seconds later and not with look, because the error box appears only after the wait for a
  // reply has run out.
  s.at(kAtMainScreen + 4 * kSecond, [&] { box = s.row(4, 33, 49); });
  s.runUntil(kAtMainScreen + 5 * kSecond);
  EXPECT_EQ(box, "I/O ERROR: COMM 1");
  EXPECT_EQ(memoryEntryText(2, entryAt(s.program.memory, 2)), "02f  0.000.00    ");
  EXPECT_EQ(s.memoryFile(), file);
  EXPECT_EQ(s.w.radio.state().memory, radioBefore.memory);
  // The read is the one command sent; a write after it would have changed the radio's lock without
  // a known channel content.
  EXPECT_EQ(s.operationCommands(), Commands{"MR0002;"});
}

// The refusal is decided from the scan and memory tables before anything is sent. In a new file no
// entry is unlocked; in kScanFile group 0, 03 to 05, can be scanned, while range 0, 20 to 21, has
// two empty ends and so no step.
TEST(ScanMenuTest, AScanThatCouldNeverBeStoppedIsRefused) {
  struct Case {
    const char* what;
    std::string file;
    const char* choice;
    bool refused;
  };
  // Channels 03-05 are free in the empty memory file, 20 and 21 both empty.
  const Case cases[] = {
      {"groups of a new file", "", "G", true},
      {"ranges of a new file", "", "R", true},
      {"both of a new file", "", "B", true},
      {"ranges: the only range has no step", kScanFile, "R", true},
      {"groups: an unlocked group", kScanFile, "G", false},
      {"both: an unlocked group", kScanFile, "B", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScanSession s;
    s.w.world.directory.write(kScanFileName, c.file);
    std::string message, menuAgain;
    // In the refused cases "k" answers the message and Q then leaves the menu.
    s.scan({c.choice, "k", "Q"});
    s.look(1, [&] { message = s.row(22, 5, 23); });
    // Row 22 held the message, so it must be blank again when the menu asks anew.
    s.look(2, [&] { menuAgain = s.row(13, 11, 14) + s.row(22, 2, 24); });
    s.runUntil(6 * kSecond);
    if (c.refused) {
      EXPECT_EQ(message, "Nothing to scan    ");
      EXPECT_EQ(menuAgain, "SCAN" + std::string(23, ' ')) << "the message gone, the menu back";
      EXPECT_EQ(s.operationCommands(), Commands{});
      EXPECT_EQ(s.row(25, 48, 53), "7)Scan") << "the operation is over";
    } else {
      EXPECT_EQ(message.find("Nothing to scan"), std::string::npos) << message;
      const Commands sent = s.operationCommands();
      ASSERT_FALSE(sent.empty());
      EXPECT_EQ(sent.front(), "fn2;") << "the scan runs";
    }
  }
}

// Both files are refused before the menu opens, and what stands at the path must survive the
// refusal.
TEST(ScanMenuTest, AScanFileThatCannotBeReadIsReportedAndTheMenuNotOpened) {
  struct Case {
    const char* what;
    std::function<void(const std::string& path)> make;
    const char* reason;
  };
  const Case cases[] = {
      {"a directory", [](const std::string& path) { std::filesystem::create_directory(path); },
       "not a regular file"},
      // Sparse: 4 GiB on no disk space, refused from its length unread.
      {"a file of 4 GiB",
       [](const std::string& path) {
         std::ofstream{path};
         std::filesystem::resize_file(path, std::uintmax_t{4} << 30);
       },
       "too long"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScanSession s;
    c.make(s.scanPath());
    const auto before = std::filesystem::status(s.scanPath()).type();
    std::string what, reason;
    s.scan({"k"});
    // The message is up straight after F7, before "k" dismisses it.
    s.look(0, [&] {
      what = s.row(15, 3, 14) + "|" + s.row(16, 3, 10);
      reason = s.row(18, 3, 2 + static_cast<int>(std::string(c.reason).size()));
    });
    // No Q is typed in this test: F9 can change the display only if the operation ended by itself
    // after the message.
    s.function(kAtMainScreen + 2 * kKeyGap, 9);  // the keys are answered again
    s.runUntil(5 * kSecond);
    EXPECT_EQ(what, "scanmems.def|not read");
    EXPECT_EQ(reason, c.reason);
    EXPECT_EQ(s.program.screen.displayMode, DisplayMode::fullList) << "F9 after the message";
    EXPECT_EQ(std::filesystem::status(s.scanPath()).type(), before) << "left as it was";
  }
}

TEST(ScanMenuTest, AnEditThatCannotBeSavedIsReportedAndKeptInTheTable) {
  ScanSession s;
  s.w.world.directory.write(kScanFileName, kScanFile);
  // Once the menu has read it, the file gives way to a directory of its name,
  // which no file can replace.
  s.at(kAtMainScreen + kKeyGap / 2, [&] {
    std::filesystem::remove(s.scanPath());
    std::filesystem::create_directory(s.scanPath());
  });
  std::string what;
  // Q leaves the editor and sets off the save, "k" dismisses its failure and the last Q leaves the
  // menu, which is still open.
  s.scan({"M", "1", "L", "Q", "k", "Q"});
  s.look(4, [&] { what = s.row(15, 3, 14) + "|" + s.row(16, 3, 11); });
  s.runUntil(6 * kSecond);
  EXPECT_EQ(what, "scanmems.def|not saved");
  // Group 1 was L in the file. The edit stays in the table although the save failed.
  EXPECT_TRUE(s.program.scanTable.groups[1].unlocked());
  EXPECT_TRUE(std::filesystem::is_directory(s.scanPath()));
  // A failed replacement must also leave no file whose name is the scan file's with a dot and more
  // after it.
  for (const auto& entry : std::filesystem::directory_iterator(s.w.world.directory.path())) {
    EXPECT_EQ(entry.path().filename().string().find(kScanFileName + std::string(".")),
              std::string::npos)
        << "a new file left beside it: " << entry.path();
  }
}

}  // namespace
}  // namespace quindle
