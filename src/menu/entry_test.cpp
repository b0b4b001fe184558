// The command-line entry on the virtual console: what each kind takes, how it
// ends, what it returns or refuses, and how a refusal is shown.
#include "menu/entry.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "kit/test_world.h"
#include "menu/entry_checks.h"
#include "menu/menu.h"
#include "ops/operation.h"
#include "platform/decimal_text.h"
#include "program/program.h"

namespace quindle {
namespace {

using testkit::cellsText;
using testkit::rowText;
using testkit::TestWorld;
using testkit::WorldStalled;

// Keys in the typed scripts below.
const std::string kEnter = "\r";
const std::string kBackspace = "\b";
const std::string kDelete = "\x7f";
const std::string kEscape = "\x1b";
// Extended keys have no character of their own, so the scripts borrow one that no row types.
// typeAnswer sees such a key as character 0, which no entry kind takes.
const std::string kCursorUp = "\x01";  // stands for the extended Up key

// Queues the whole script before the entry starts. readEntry does not return until the entry has
// ended, so a test cannot add keys halfway; it ends the script where it wants the entry to stall.
void typeScript(TestWorld& world, const std::string& script) {
  for (char c : script) {
    world.keyboard.type(c == '\x01' ? keys::extended(keys::kScanUp)
                                    : keys::character(static_cast<std::uint8_t>(c)));
  }
}

// startEntry stores it before each entry, so a row expecting 99 shows that the step count was left
// alone. A new step row must avoid answers worth 99 steps, such as "990" (990 / 10 = 99).
constexpr int kUntouched = 99;  // a step count no entry gives

// One row of the table below: the request's settings, the keys, and what must come of them. An
// empty `result` differs from an absent one: "" is an entry ended by Enter alone or Esc, while
// nullopt means the check refused the answer and readEntry went on to wait for a key.
struct EntryCase {
  std::string what;
  EntryKind kind;
  std::string hotKeys;
  bool suffixForbidden;
  std::string channel;  // the transceiver's current memory channel
  std::string keys;
  std::optional<std::string> result;  // nothing: refused
  std::string message;                // the refusal shown
  int stepCount;
  // The count adds up from 1 for each attempt, 2 for each refused key and 3 for a refused answer.
  // "7q" in the channel kind gives 1 + 2 + 3 = 6: q is refused as a key, and then the answer as a
  // whole.
  int beeps;  // until the result, or until the refusal is shown
};

// The answer is typed from row 20, column 22, as after the Select menu.
void startEntry(Program& program, const EntryCase& c) {
  // "07" becomes 7 here; the tests turn it back into two digits for readEntry, which puts that
  // text in place of "M".
  program.rig.memoryChannel = std::stoi(c.channel);
  program.menu.menuHotKeys = c.hotKeys;
  program.menu.entryKind = c.kind;
  program.menu.trSuffixForbidden = c.suffixForbidden;
  // readEntry clears the slot and the frequency at its start but not the step count, so the
  // sentinel survives unless a step is accepted.
  program.menu.stepCount = kUntouched;
  useAccentColours(program.screen);
  // readEntry takes the cursor's place as the origin for retyping. With the origin on row 20, a
  // refusal goes on rows 21 and 22, where the table test looks for it.
  moveTo(program.screen, 20, 22);
  positionCursorShown(program.screen);
}

// The typed value an accepted answer's text stands for: the channel kinds
// give a memory index (a channel number where Select forbids the suffix),
// the frequency kind 11 digits of hertz; a hot key or an empty answer has
// none.
bool allDigits(const std::string& text) {
  // An empty text counts as no digits, which keeps the std::stoi and std::stoll calls below from
  // throwing on the empty answers.
  return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}
// Works out the expected slot from the expected text, so the table needs no column for it. It
// dereferences `c.result`, so call it only for rows that have a result.
std::optional<MemorySlot> slotOfAnswer(const EntryCase& c) {
  // The plain channel kind is left out because checkEntry only pads its answer and sets no slot:
  // "7" gives "07" and nullopt.
  const bool channelKind =
      c.kind == EntryKind::hotKeyOrChannel || c.kind == EntryKind::suffixedChannel;
  if (!channelKind || !allDigits(*c.result)) return std::nullopt;
  const int number = std::stoi(*c.result);
  // Where the suffix is forbidden the text is a channel number, elsewhere a memory index, and the
  // two part ways above 90. "95" from Select is channel 95's receive half, whose index is 100;
  // read as an index, 95 would name a different channel.
  if (c.suffixForbidden) return MemorySlot{*Channel::of(number), false};
  return MemorySlot::ofIndex(number);
}
// Like slotOfAnswer, needs a row with a result. The leading zeros do no harm, as std::stoll reads
// base 10 by default: "00014195000" gives 14195000.
std::optional<Hertz> frequencyOfAnswer(const EntryCase& c) {
  if (c.kind != EntryKind::frequency || !allDigits(*c.result)) return std::nullopt;
  return Hertz{std::stoll(*c.result)};
}

// Accepted rows compare the returned text and the request's fields; refused rows compare the
// message left on the screen. A refused answer does not make readEntry return: it shows the
// message and waits for a key, and since the script is used up the world throws WorldStalled at
// that point.
TEST(EntryTest, EachKindTakesChecksAndConvertsItsAnswers) {
  using K = EntryKind;
  // Fills the message column of accepted rows, where it is not compared.
  const std::string none;
  // A script without Enter must end by itself, at the longest answer ("95T") or on a hot key
  // ("9A"), or the entry stalls. A refused row must stop at the key that completes the answer: one
  // more key would close the message and erase what the test reads. Step results keep the typed
  // text, and the value goes in the step count: "-15" gives -1.5 steps, rounded down to -2, and
  // "2K" gives 200, clamped to 127.
  const std::vector<EntryCase> cases = {
      // Select: hot keys or a channel, no T/R suffix.
      {"hot key ends at once", K::hotKeyOrChannel, "ABMSQ", true, "07", "a", "A", none, kUntouched,
       1},
      {"M waits, Enter gives the current channel", K::hotKeyOrChannel, "ABMSQ", true, "07",
       "M" + kEnter, "07", none, kUntouched, 1},
      {"channel above 89 needs no suffix", K::hotKeyOrChannel, "ABMSQ", true, "07", "95" + kEnter,
       "95", none, kUntouched, 1},
      {"suffix refused", K::hotKeyOrChannel, "ABMSQ", true, "07", "95T", std::nullopt,
       "T/R Spec Void", kUntouched, 4},
      {"suffix below 90: the later message wins", K::hotKeyOrChannel, "ABMSQ", true, "07",
       "5T" + kEnter, std::nullopt, "T/R Invalid", kUntouched, 4},
      {"Enter alone", K::hotKeyOrChannel, "ABMSQ", true, "07", kEnter, "", none, kUntouched, 1},
      {"Backspace on an empty buffer", K::hotKeyOrChannel, "ABMSQ", true, "07", kBackspace + kEnter,
       "", none, kUntouched, 1},
      {"Esc at a choice", K::hotKeyOrChannel, "ABMSQ", true, "07", kEscape, "", none, kUntouched,
       1},
      {"cursor key refused", K::hotKeyOrChannel, "ABMSQ", true, "07", kCursorUp + "q", "Q", none,
       kUntouched, 3},
      // Freq and Mode: the suffix names the half of channels 90-99.
      {"M T on channel 95", K::hotKeyOrChannel, "ABMQ", false, "95", "MT" + kEnter, "101", none,
       kUntouched, 1},
      {"M alone on channel 95", K::hotKeyOrChannel, "ABMQ", false, "95", "M" + kEnter, std::nullopt,
       "No T/R Spec!", kUntouched, 4},
      {"95 without suffix", K::hotKeyOrChannel, "ABMQ", false, "07", "95" + kEnter, std::nullopt,
       "No T/R Spec!", kUntouched, 4},
      {"95T ends by itself", K::hotKeyOrChannel, "ABMQ", false, "07", "95T", "101", none,
       kUntouched, 1},
      {"90R", K::hotKeyOrChannel, "ABMQ", false, "07", "90r", "90", none, kUntouched, 1},
      {"99T", K::hotKeyOrChannel, "ABMQ", false, "07", "99T", "109", none, kUntouched, 1},
      {"suffix below 90", K::hotKeyOrChannel, "ABMQ", false, "07", "85T", std::nullopt,
       "T/R Invalid", kUntouched, 4},
      {"above 99", K::hotKeyOrChannel, "ABMQ", false, "07", "123", std::nullopt, "Out of Range",
       kUntouched, 4},
      {"one digit padded", K::hotKeyOrChannel, "ABMQ", false, "07", "7" + kEnter, "07", none,
       kUntouched, 1},
      {"Backspace", K::hotKeyOrChannel, "ABMQ", false, "07", "9" + kBackspace + "8" + kEnter, "08",
       none, kUntouched, 1},
      {"Delete", K::hotKeyOrChannel, "ABMQ", false, "07", "12" + kDelete + kEnter, "01", none,
       kUntouched, 1},
      // Answers the checks would pass but that are no channel.
      {"hot key after digits", K::hotKeyOrChannel, "ABMQ", false, "07", "9A", std::nullopt,
       "Out of Range", kUntouched, 4},
      {"T inside the number", K::hotKeyOrChannel, "ABMQ", false, "07", "9T5", std::nullopt,
       "T/R Invalid", kUntouched, 4},
      {"three digits", K::hotKeyOrChannel, "ABMQ", false, "07", "007", std::nullopt, "Out of Range",
       kUntouched, 4},
      {"M then a digit", K::hotKeyOrChannel, "ABMQ", false, "07", "M5" + kEnter, std::nullopt,
       "Out of Range", kUntouched, 4},
      {"suffixed channel kind", K::suffixedChannel, "", false, "07", "95R", "100", none, kUntouched,
       1},
      // A two-digit value, and Tog Lock's channel: a hot key is refused but
      // ends the entry; after digits, the answer is refused as a whole, as
      // in the kinds that take hot keys.
      {"channel padded", K::channel, "LBEDSQ", false, "07", "7" + kEnter, "07", none, kUntouched,
       1},
      {"hot key after 7", K::channel, "LBEDSQ", false, "07", "7q", std::nullopt, "Out of Range",
       kUntouched, 6},
      {"hot key alone", K::channel, "LBEDSQ", false, "07", "q", "", none, kUntouched, 3},
      {"hot key after a channel", K::suffixedChannel, "GRBMATQ", false, "07", "1q", std::nullopt,
       "Out of Range", kUntouched, 6},
      {"hot key after two digits", K::suffixedChannel, "GRBMATQ", false, "07", "95Q", std::nullopt,
       "Out of Range", kUntouched, 6},
      {"hot key alone quits", K::suffixedChannel, "GRBMATQ", false, "07", "q", "", none, kUntouched,
       3},
      {"one hot key", K::hotKey, "CXQ", false, "07", "zx", "X", none, kUntouched, 3},
      // Frequencies in MHz, or kHz with K.
      {"14.195", K::frequency, "KHz/MHz", false, "07", "14.195" + kEnter, "00014195000", none,
       kUntouched, 1},
      {"nine characters end by themselves", K::frequency, "KHz/MHz", false, "07", "29.999999",
       "00029999999", none, kUntouched, 1},
      {"29999999 is MHz", K::frequency, "KHz/MHz", false, "07", "29999999" + kEnter, std::nullopt,
       "Out of Range", kUntouched, 4},
      {"below 30 kHz", K::frequency, "KHz/MHz", false, "07", "0.02" + kEnter, std::nullopt,
       "Out of Range", kUntouched, 4},
      {"30K", K::frequency, "KHz/MHz", false, "07", "30K" + kEnter, "00000030000", none, kUntouched,
       1},
      {"7050k", K::frequency, "KHz/MHz", false, "07", "7050k" + kEnter, "00007050000", none,
       kUntouched, 1},
      {"7.0505", K::frequency, "KHz/MHz", false, "07", "7.0505" + kEnter, "00007050500", none,
       kUntouched, 1},
      {"fraction of a hertz dropped", K::frequency, "KHz/MHz", false, "07", "1.2345678",
       "00001234567", none, kUntouched, 1},
      {"8.2 keeps its last hertz", K::frequency, "KHz/MHz", false, "07", "8.2" + kEnter,
       "00008200000", none, kUntouched, 1},
      {"64.1K keeps its last hertz", K::frequency, "KHz/MHz", false, "07", "64.1K" + kEnter,
       "00000064100", none, kUntouched, 1},
      {"letters inside the number", K::frequency, "KHz/MHz", false, "07", "7K050" + kEnter,
       std::nullopt, "Out of Range", kUntouched, 4},
      // Steps of 10 Hz, or hot keys.
      {"hot key R", K::frequencyStep, "RTCQ", false, "07", "r", "R", none, kUntouched, 1},
      {"50 Hz", K::frequencyStep, "RTCQ", false, "07", "50" + kEnter, "50", none, 5, 1},
      {"K alone", K::frequencyStep, "RTCQ", false, "07", "K" + kEnter, std::nullopt, "Out of Range",
       kUntouched, 4},
      {"a step of zero", K::frequencyStep, "RTCQ", false, "07", "0" + kEnter, "0", none, 0, 1},
      {"-15 Hz rounds down", K::frequencyStep, "RTCQ", false, "07", "-15" + kEnter, "-15", none, -2,
       1},
      {"1.27K", K::frequencyStep, "RTCQ", false, "07", "1.27K" + kEnter, "1.27K", none, 127, 1},
      {"2K clamped", K::frequencyStep, "RTCQ", false, "07", "2K" + kEnter, "2K", none, 127, 1},
      {"-2K clamped", K::frequencyStep, "RTCQ", false, "07", "-2k" + kEnter, "-2K", none, -128, 1},
      {"0.29K is 29 steps", K::frequencyStep, "RTCQ", false, "07", "0.29K" + kEnter, "0.29K", none,
       29, 1},
      {"a hot key after a number", K::frequencyStep, "RTCQ", false, "07", "1T", std::nullopt,
       "Out of Range", kUntouched, 4},
      // Esc cancels whatever was typed, as Enter alone ends an empty entry.
      {"Esc after digits", K::hotKeyOrChannel, "ABMQ", false, "07", "9" + kEscape, "", none,
       kUntouched, 1},
      {"Esc in a frequency", K::frequency, "KHz/MHz", false, "07", "14.1" + kEscape, "", none,
       kUntouched, 1},
      {"Esc in a step", K::frequencyStep, "RTCQ", false, "07", "-5" + kEscape, "", none, kUntouched,
       1},
      {"Esc in a file name", K::fileName, "", false, "07", "dem" + kEscape, "", none, kUntouched,
       1},
      // File names.
      {"upper-cased", K::fileName, "", false, "07", "demo" + kEnter, "DEMO", none, kUntouched, 1},
      {"point refused", K::fileName, "", false, "07", "a.b" + kEnter, "AB", none, kUntouched, 3},
      {"eight characters end by themselves", K::fileName, "", false, "07", "abcdefgh", "ABCDEFGH",
       none, kUntouched, 1},
  };
  for (const EntryCase& c : cases) {
    // A new world for each row, so that beeps, screen contents and unread keys do not carry over
    // to the next.
    TestWorld world;
    Program& program = world.program;
    startEntry(program, c);
    typeScript(world, c.keys);
    if (c.result) {
      std::string got;
      // ASSERT rather than EXPECT: if the entry stalls, `got` holds no answer and the comparisons
      // below would mean nothing. It also ends the test, so the rows after a stalled one do not
      // run.
      ASSERT_NO_THROW(got = readEntry(program.screen, program.events, program.platform.console,
                                      program.menu, twoDigits(program.rig.memoryChannel)))
          << c.what << ": the entry did not end";
      EXPECT_EQ(got, *c.result) << c.what;
      EXPECT_EQ(program.menu.entryResult, *c.result) << c.what;
      // Comparing optionals also checks absence: a hot key such as "A" must leave the slot empty,
      // not merely go without a correct one.
      EXPECT_EQ(program.menu.entrySlot, slotOfAnswer(c)) << c.what;
      EXPECT_EQ(program.menu.entryFrequency, frequencyOfAnswer(c)) << c.what;
      EXPECT_EQ(program.menu.stepCount, c.stepCount) << c.what;
      // Esc and Enter alone both return "", and this flag is what tells them apart. Esc returns
      // from the typing at once, so it can only be the last key of a row.
      EXPECT_EQ(program.menu.entryCancelled, c.keys.ends_with(kEscape)) << c.what;
      EXPECT_EQ(program.screen.cursor.cursorVisible, false) << c.what;
    } else {
      // The exception leaves showEntryError at its wait for a key, before the erasing that
      // follows, so the message is still on the page.
      EXPECT_THROW(readEntry(program.screen, program.events, program.platform.console, program.menu,
                             twoDigits(program.rig.memoryChannel)),
                   WorldStalled)
          << c.what << ": waits for a key";
      const Page& page = world.shownPage();
      // The columns are inclusive: "Out of Range" has 12 characters and fills columns 5 to 16.
      EXPECT_EQ(cellsText(page, 21, 5, 4 + static_cast<int>(c.message.size())), c.message)
          << c.what;
      EXPECT_EQ(cellsText(page, 22, 5, 17), "Press any key") << c.what;
    }
    // Checked for both outcomes, which also catches a key that was refused without changing the
    // answer, such as the point in "a.b" (1 + 2 = 3).
    EXPECT_EQ(world.console.beeps, c.beeps) << c.what;
  }
}

// Text without a leading number reads as 0, just like a typed zero. That is why checkStep also
// looks for a '0' in the text, which lets "0" through as a step and refuses "K".
TEST(EntryTest, NumericValueReadsASignedDecimalUpToTheFirstOtherCharacter) {
  const std::pair<std::string, double> cases[] = {
      {"", 0},        {"-", 0},
      {".", 0},       {"K", 0},
      {"+-5", 0},     {"+5", 5},
      {"-1.5", -1.5}, {".5", 0.5},
      {"5.", 5},      {"12K", 12},
      {"1.2.3", 1.2}, {"-.25K", -0.25},
      {"0.1", 0.1},   {"29.999999", 29.999999},
  };
  // Compared exactly, not within a tolerance: the reading must give the same double as the literal
  // in the table.
  for (const auto& [text, value] : cases)
    EXPECT_EQ(leadingNumber(text, NumberForm::decimal), value) << text;
}

TEST(EntryTest, TypedTextShowsInUpperCaseAndBackspaceErasesIt) {
  TestWorld world;
  EntryCase c{"", EntryKind::fileName, "", false, "07", "", std::nullopt, "", kUntouched, 0};
  startEntry(world.program, c);
  // ABX fills columns 22 to 24; two Backspaces take the cursor from 25 back to 23, and C and D go
  // in 23 and 24. Without Enter, and short of eight characters, the entry stalls while still
  // typing, so the cursor is seen at column 25, shown.
  typeScript(world, "abx" + kBackspace + kBackspace + "cd");
  EXPECT_THROW(readEntry(world.program.screen, world.program.events, world.program.platform.console,
                         world.program.menu, twoDigits(world.program.rig.memoryChannel)),
               WorldStalled);
  const Page& page = world.shownPage();
  EXPECT_EQ(cellsText(page, 20, 22, 26), "ACD  ");
  EXPECT_EQ(world.console.cursor, (CursorPlace{20, 25, true}));
  EXPECT_EQ(page[cellIndex(20, 22)].foreground, world.screen().colours.accentForeground);
}

TEST(EntryTest, HotKeysAreDoubledOnceHoweverOftenTheyAreRead) {
  TestWorld world;
  EntryCase c{"", EntryKind::hotKeyOrChannel, "ABMSQ", true, "07", "", std::nullopt, "", 0, 0};
  startEntry(world.program, c);
  // startEntry runs once, outside the loop, so the second and third entries start from hot keys
  // that are already doubled. Doubling them again would give 20 characters instead of 10.
  for (int entry = 0; entry < 3; ++entry) {  // each entry finds the text as the last one left it
    typeScript(world, "b");
    EXPECT_EQ(readEntry(world.program.screen, world.program.events, world.program.platform.console,
                        world.program.menu, twoDigits(world.program.rig.memoryChannel)),
              "B");
    EXPECT_EQ(world.program.menu.menuHotKeys, "ABMSQabmsq") << "entry " << entry;
  }
}

// The Select menu, ready for its answer.
void openSelect(TestWorld& world) {
  Program& program = world.program;
  program.rig.memoryChannel = std::stoi("07");
  // A fatal assertion leaves only this helper, not the test that called it, and it needs a
  // function returning void.
  ASSERT_TRUE(beginMenuOperation(program));
  program.menu.selectedMenu = MenuId::sourceSelection;
  program.menu.menuHotKeys = "ABMSQ";
  program.menu.promptLabel = "Source";
  program.menu.fieldWidth = 1;
  program.menu.menuStyle = MenuStyle::popUp;
  // Must follow the settings above, which it draws from, and precede readEntry, which starts at
  // the cursor it leaves behind.
  drawMenu(program.screen, program.events, program.menu);
  program.menu.entryKind = EntryKind::hotKeyOrChannel;
  program.menu.trSuffixForbidden = true;
}

TEST(EntryTest, RefusalInTheMenuWindowIsShownErasedAndTypedAgainAtTheOrigin) {
  TestWorld shown;
  openSelect(shown);
  typeScript(shown, "123");
  EXPECT_THROW(readEntry(shown.program.screen, shown.program.events, shown.program.platform.console,
                         shown.program.menu, twoDigits(shown.program.rig.memoryChannel)),
               WorldStalled);
  const Page& message = shown.shownPage();
  EXPECT_EQ(cellsText(message, 20, 22, 24), "123");
  EXPECT_EQ(cellsText(message, 21, 2, 24), "   Out of Range        ");
  EXPECT_EQ(cellsText(message, 22, 2, 24), "   Press any key       ");
  EXPECT_EQ(shown.console.beeps, 4);

  TestWorld again;
  openSelect(again);
  // The x closes the message and is swallowed by that wait, so it neither reaches the buffer nor
  // beeps as a refused key. The 5 is then the first key of the second attempt.
  typeScript(again, "123x5" + kEnter);
  EXPECT_EQ(readEntry(again.program.screen, again.program.events, again.program.platform.console,
                      again.program.menu, twoDigits(again.program.rig.memoryChannel)),
            "05")
      << "the key that closes the message is not typed";
  const Page& page = again.shownPage();
  // The screen keeps the "5" as typed; the padding to "05" exists only in the result.
  EXPECT_EQ(cellsText(page, 20, 1, 25), "\xBA  Source (ABM##SQ): 5  \xBA");
  // The erasing must stop inside the frame: 23 blanks between the border cells in columns 1 and
  // 25, which have to survive.
  EXPECT_EQ(cellsText(page, 21, 1, 25), "\xBA" + std::string(23, ' ') + "\xBA");
  EXPECT_EQ(cellsText(page, 22, 1, 25), "\xBA" + std::string(23, ' ') + "\xBA");
  EXPECT_EQ(again.console.beeps, 1 + 3 + 1);
}

TEST(EntryTest, RefusalOnRow25IsShownAfterTheTextErasedAndTypedAgainAtTheOrigin) {
  TestWorld shown;
  // Set before openSelect, because drawMenu then puts the prompt on row 25. With no rows beneath
  // it, the refusal follows the typed text on the same line.
  shown.program.screen.displayMode = DisplayMode::fullList;
  openSelect(shown);
  typeScript(shown, "95T");
  EXPECT_THROW(readEntry(shown.program.screen, shown.program.events, shown.program.platform.console,
                         shown.program.menu, twoDigits(shown.program.rig.memoryChannel)),
               WorldStalled);
  EXPECT_EQ(rowText(shown.shownPage(), 25),
            "   Source (ABM##SQ): 95T  T/R Spec Void.  Press any key to continue." +
                std::string(12, ' '));

  TestWorld again;
  again.program.screen.displayMode = DisplayMode::fullList;
  openSelect(again);
  // x closes the message, Backspace removes the 9, and the lone M waits for Enter, which turns it
  // into the current channel, 07. The row still shows M.
  typeScript(again, "95Tx9" + kBackspace + "m" + kEnter);
  EXPECT_EQ(readEntry(again.program.screen, again.program.events, again.program.platform.console,
                      again.program.menu, twoDigits(again.program.rig.memoryChannel)),
            "07");
  EXPECT_EQ(rowText(again.shownPage(), 25), "   Source (ABM##SQ): M" + std::string(58, ' '));
  EXPECT_EQ(again.console.beeps, 1 + 3 + 1);
}

TEST(EntryTest, ClockTickWhileTypingLeavesTheTextAndTheCursorInPlace) {
  TestWorld world;
  Program& program = world.program;
  openSelect(world);
  // A frequency question below the menu's prompt (row 20): typed from row 21, column 14.
  program.menu.menuHotKeys = "KHz/MHz";
  program.menu.promptLabel = "";
  program.menu.fieldWidth = 9;
  program.menu.menuStyle = MenuStyle::promptOnly;
  drawMenu(program.screen, program.events, program.menu);
  program.menu.entryKind = EntryKind::frequency;
  // The keys fall on half seconds, so a clock tick comes between each two of them. The limit of
  // 4.2 seconds allows one more tick after the last key, at 3.5 seconds, and then ends the wait
  // with WorldStalled.
  const Micros tenth = kMicrosPerSecond / 10;
  world.keyboard.type("1", 5 * tenth);
  world.keyboard.type("4", 15 * tenth);
  world.keyboard.type(".", 25 * tenth);
  world.keyboard.type("2", 35 * tenth);
  world.waiter.setTimeLimit(42 * tenth);
  EXPECT_THROW(readEntry(program.screen, program.events, program.platform.console, program.menu,
                         twoDigits(program.rig.memoryChannel)),
               WorldStalled);

  const Page& page = world.shownPage();
  EXPECT_EQ(cellsText(page, 10, 7, 14), "10:30:04") << "the clock ran while typing";
  // A tick that left the cursor at the clock would send the next character there, so the unbroken
  // "14.2" shows that it was put back after each one.
  EXPECT_EQ(cellsText(page, 21, 14, 18), "14.2 ");
  // The typed characters must also keep the accent colour, whatever colours the clock is drawn in
  // between the keys.
  for (int column = 14; column <= 17; ++column) {
    EXPECT_EQ(page[cellIndex(21, column)].foreground, program.screen.colours.accentForeground);
  }
  // The last tick came after the last key, so here the cursor was put back by the tick itself and
  // not by more typing.
  EXPECT_EQ(world.console.cursor, (CursorPlace{21, 18, true}));
}

}  // namespace
}  // namespace quindle
