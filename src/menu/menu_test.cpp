// Pop-up menus and prompts on the virtual console, and the start of a menu
// operation.
#include "menu/menu.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "kit/test_world.h"
#include "ops/operation.h"
#include "program/program.h"
#include "views/title_picture.h"

namespace quindle {
namespace {

using testkit::cellsText;
using testkit::rowText;
using testkit::TestWorld;

// Sets the request for a menu or prompt and draws it.
void showMenu(Program& program, MenuId menu, const std::string& hotKeys, const std::string& label,
              int fieldWidth, MenuStyle style = MenuStyle::popUp) {
  program.menu.selectedMenu = menu;
  program.menu.menuHotKeys = hotKeys;
  // Needed on every call, because drawMenu leaves the finished prompt in this field: drawing twice
  // without it would give "Source (ABM##SQ) (ABM##SQ)".
  program.menu.promptLabel = label;
  program.menu.fieldWidth = static_cast<std::int16_t>(fieldWidth);
  program.menu.menuStyle = style;
  // promptChoices is not touched here, so a test that wants choices sets them before calling
  // showMenu.
  drawMenu(program.screen, program.events, program.menu);
}

// An operation's first menu, drawn over the idle menu window.
void openMenu(Program& program, MenuId menu, const std::string& hotKeys, const std::string& label,
              int fieldWidth) {
  useNormalColours(program.screen);
  drawTitlePicture(program.screen);
  ASSERT_TRUE(beginMenuOperation(program));
  showMenu(program, menu, hotKeys, label, fieldWidth);
}

// The references are bound in declaration order, so `world` has to stay first and `program` has to
// come before `screen`.
struct MenuTest : ::testing::Test {
  TestWorld world;
  Program& program = world.program;
  Screen& screen = program.screen;

  // Presses one function key and returns the characters it typed. The key must have its binding
  // off, as after beginMenuOperation, to type its soft-key text. Polling goes on until nothing is
  // left, so no character leaks into the next call.
  std::string typedBy(int functionKey) {
    world.keyboard.type(keys::function(functionKey));
    std::string text;
    while (auto key = program.events.pollKey()) text += static_cast<char>(key->character);
    return text;
  }
};

// Columns 2-24 of a menu-window row with `text` from `column`.
std::string interiorRow(const std::string& text = "", int column = 2) {
  std::string row(23, ' ');
  // Columns count from 1 and the interior starts at column 2, hence the offset. The text has to
  // fit in the 23 columns; a longer one would lengthen the row and no comparison could match.
  row.replace(static_cast<std::size_t>(column - 2), text.size(), text);
  return row;
}

// One label expected on row 25: its first column, counted from 1, and its text without the two
// blanks that follow it.
struct Label {
  int column;
  std::string text;
};

// The request for one pop-up menu, followed by the picture it must produce. The items are spelled
// out again instead of being read from kMenuTable, so a change to the table shows up as a failure.
// `prompt` includes the closing colon, which promptLabel does not.
struct StyleOneCase {
  MenuId menu;
  std::string hotKeys;
  std::string label;
  int fieldWidth;
  std::string title;
  int titleColumn;
  std::vector<std::pair<std::string, std::string>> items;  // label, hot key
  int promptRow;
  int promptColumn;
  std::string prompt;
  int answerColumn;
  std::vector<Label> row25;
};

TEST_F(MenuTest, EveryPopUpMenuIsLaidOutInTheMenuWindowAndOnRow25) {
  // The title is on row 13 with the items below it, so the prompt row is 14 plus the item count:
  // six items give row 20. Each row-25 label starts its predecessor's length plus 4 further on,
  // for the digit, the bracket and two blanks: "VFO A" at 1 puts the next label at 10.
  const std::vector<StyleOneCase> cases = {
      {MenuId::sourceSelection,
       "ABMSQ",
       "Source",
       1,
       "Source Selection",
       5,
       {{"VFO A", "A"},
        {"VFO B", "B"},
        {"Memory", "M"},
        {"Split Toggle", "S"},
        {"Memory Number", "##"},
        {"Quit", "Q"}},
       20,
       4,
       "Source (ABM##SQ):",
       22,
       {{1, "1)VFO A"}, {10, "2)VFO B"}, {19, "3)Memory"}, {29, "4)Split Toggle"}, {45, "5)Quit"}}},
      {MenuId::sourceFrequency,
       "ABMQ",
       "Freq of",
       1,
       "Source Frequency",
       5,
       {{"VFO A", "A"}, {"VFO B", "B"}, {"Memory", "M"}, {"Mem Num", "##"}, {"Quit", "Q"}},
       19,
       4,
       "Freq of (ABM##Q):",
       22,
       {{1, "1)VFO A"}, {10, "2)VFO B"}, {19, "3)Memory"}, {29, "4)Quit"}}},
      {MenuId::sourceMode,
       "ABMQ",
       "Mode of",
       1,
       "Source Mode",
       8,
       {{"VFO A", "A"}, {"VFO B", "B"}, {"Memory", "M"}, {"Mem Num", "##"}, {"Quit", "Q"}},
       19,
       4,
       "Mode of (ABM##Q):",
       22,
       {{1, "1)VFO A"}, {10, "2)VFO B"}, {19, "3)Memory"}, {29, "4)Quit"}}},
      {MenuId::incrementTune,
       "RTCQ",
       "Change",
       3,
       "Increment Tune",
       6,
       {{"RX", "R"}, {"TX", "T"}, {"Clear", "C"}, {"Frequency", "##"}, {"Quit", "Q"}},
       19,
       4,
       "Change (RTCQ):",
       19,
       {{1, "1)RX"}, {7, "2)TX"}, {13, "3)Clear"}, {22, "4)Quit"}}},
      {MenuId::sourceCopy,
       "CXQ",
       "Choose",
       1,
       "Source Copy",
       8,
       {{"Copy", "C"}, {"Xchange", "X"}, {"Quit", "Q"}},
       17,
       6,
       "Choose (CXQ):",
       20,
       {{1, "1)Copy"}, {9, "2)Xchange"}, {20, "3)Quit"}}},
      {MenuId::memoryFiles,
       "LOSNCQ",
       "Choose",
       1,
       "Memory Files",
       7,
       {{"List", "L"},
        {"Open", "O"},
        {"Save As", "S"},
        {"New As", "N"},
        {"Clear XCVR", "C"},
        {"Quit", "Q"}},
       20,
       4,
       "Choose (LOSNCQ):",
       21,
       {{1, "1)List"},
        {9, "2)Open"},
        {17, "3)Save As"},
        {28, "4)New As"},
        {38, "5)Clear XCVR"},
        {52, "6)Quit"}}},
      {MenuId::scan,
       "GRBMATQ",
       "Choose",
       1,
       "SCAN",
       11,
       {{"Groups", "G"},
        {"Ranges", "R"},
        {"Both", "B"},
        {"Mod groups", "M"},
        {"Altr ranges", "A"},
        {"Tog Lock", "T"},
        {"Quit", "Q"}},
       21,
       4,
       "Choose (GRBMATQ):",
       22,
       {{1, "1)Groups"},
        {11, "2)Ranges"},
        {21, "3)Both"},
        {29, "4)Mod groups"},
        {43, "5)Altr ranges"},
        {58, "6)Tog Lock"},
        {70, "7)Quit"}}},
  };
  for (const StyleOneCase& c : cases) {
    // A new world for each case, since soft-key texts and the request persist from one menu to the
    // next.
    TestWorld fresh;
    Program& p = fresh.program;
    openMenu(p, c.menu, c.hotKeys, c.label, c.fieldWidth);
    const Page& page = fresh.shownPage();

    // The window interior, rows 13-23: title, items, prompt, the rest blank.
    std::vector<std::string> expected(11, interiorRow());
    expected[0] = interiorRow(c.title, c.titleColumn);
    for (std::size_t i = 0; i < c.items.size(); ++i) {
      const auto& [label, hotKey] = c.items[i];
      // An item fills columns 3-23, 21 characters in all: "Memory Number" and "##" leave 6 dots.
      // Label and hot key together must not exceed 21, or the unsigned subtraction wraps round.
      std::string line = label + std::string(21 - label.size() - hotKey.size(), '.') + hotKey;
      expected[i + 1] = interiorRow(line, 3);
    }
    // Row 13 is element 0, so a prompt on row 20 replaces element 7, just after six items.
    // Elements left alone stay blank and prove that the idle picture was cleared there.
    expected[static_cast<std::size_t>(c.promptRow - 13)] = interiorRow(c.prompt, c.promptColumn);
    for (int row = 13; row <= 23; ++row) {
      EXPECT_EQ(cellsText(page, row, 2, 24), expected[static_cast<std::size_t>(row - 13)])
          << c.title << ", row " << row;
    }
    // 0xC9 is the double-line top left corner in code page 437. It lies outside the interior that
    // drawPopUp clears.
    EXPECT_EQ(cellsText(page, 12, 1, 1), "\xC9") << c.title << ": the frame stays";

    std::string row25(80, ' ');
    for (const Label& l : c.row25) {
      // The two extra blanks match those that writeSoftKeyLabel adds; the longest row, SCAN's,
      // ends at column 77 and so stays within 80.
      row25.replace(static_cast<std::size_t>(l.column - 1), l.text.size() + 2, l.text + "  ");
    }
    EXPECT_EQ(rowText(page, 25), row25) << c.title;
    // The blanks are checked as well as the labels, because the whole row is rewritten in accent
    // colours. ASSERT ends the test at the first wrong cell instead of reporting up to 80 of them.
    for (int column = 1; column <= 80; ++column) {
      const Cell& cell = page[cellIndex(25, column)];
      ASSERT_EQ(cell.foreground, p.screen.colours.accentForeground) << c.title << " col " << column;
      ASSERT_EQ(cell.background, p.screen.colours.accentBackground) << c.title << " col " << column;
    }

    // The answer starts one blank after the colon: prompt column 4, 16 characters and 2 more give
    // column 22.
    EXPECT_EQ(fresh.console.cursor, (CursorPlace{c.promptRow, c.answerColumn, true})) << c.title;
    EXPECT_EQ(p.screen.cursor.foreground, p.screen.colours.accentForeground) << c.title;
    EXPECT_EQ(p.menu.promptLabel + ":", c.prompt) << c.title << ": the prompt replaces the label";
  }
}

TEST_F(MenuTest, PromptOnlyGoesOnTheNextRowCentredForItsFieldAndBlanksRow25) {
  struct Case {
    std::string label;
    std::string hotKeys;
    int fieldWidth;
    std::string prompt;
    int column;
    int answerColumn;
  };
  // The expected columns are 12 less half the sum of prompt length (without colon) and field
  // width, with halves going to the even column. " (KHz/MHz)" has 10 characters and a field of 9,
  // so 2.5 becomes 2; "From (ABM##)" has 12 and 1, so 5.5 becomes 6.
  const Case cases[] = {
      {"", "KHz/MHz", 9, " (KHz/MHz):", 2, 14},
      {"Mode", "LUCFAR", 1, "Mode (LUCFAR):", 5, 20},
      {"Name", "", 8, "Name:", 6, 12},
      {"From", "ABM", 1, "From (ABM##):", 6, 20},
      {"  To", "ABM", 1, "  To (ABM##):", 6, 20},
      {"Src1", "ABM", 1, "Src1 (ABM##):", 6, 20},
      {"Src2", "ABM", 1, "Src2 (ABM##):", 6, 20},
  };
  for (const Case& c : cases) {
    TestWorld fresh;
    Program& p = fresh.program;
    openMenu(p, MenuId::sourceFrequency, "ABMQ", "Freq of", 1);  // prompt on row 19
    // A copy, not a reference, because the next draw changes the shown page.
    Page before = fresh.shownPage();
    showMenu(p, MenuId::sourceFrequency, c.hotKeys, c.label, c.fieldWidth, MenuStyle::promptOnly);
    const Page& after = fresh.shownPage();

    EXPECT_EQ(cellsText(after, 20, c.column, c.column + static_cast<int>(c.prompt.size()) - 1),
              c.prompt)
        << c.prompt;
    EXPECT_EQ(fresh.console.cursor, (CursorPlace{20, c.answerColumn, true})) << c.prompt;
    // The cells allowed to change, the prompt's here and row 25's below, are copied into the old
    // page once their text has been checked. Any difference left in the comparison is then an
    // unwanted change, in colour as well as in text.
    for (std::size_t i = 0; i < c.prompt.size(); ++i) {
      before[static_cast<std::size_t>(cellIndex(20, c.column)) + i] =
          after[static_cast<std::size_t>(cellIndex(20, c.column)) + i];
    }
    EXPECT_EQ(rowText(after, 25), std::string(80, ' ')) << "no labels of the menu before";
    for (int column = 1; column <= 80; ++column) {
      before[static_cast<std::size_t>(cellIndex(25, column))] =
          after[static_cast<std::size_t>(cellIndex(25, column))];
    }
    EXPECT_TRUE(before == after) << c.prompt << ": only the prompt is drawn";
    // The menu opened first gave F1-F4 their letters; a prompt without choices has to clear them,
    // or they would answer the wrong question.
    for (int key = 1; key <= 10; ++key) {
      EXPECT_EQ(p.events.softKeyText(key), "") << c.prompt << ": F" << key << " types nothing";
    }
  }
}

// A prompt with choices of its own shows them on row 25 and has F1, F2, ...
// type them; in the full-list display mode, whose row 25 holds the prompt,
// the keys type them all the same.
TEST_F(MenuTest, PromptChoicesAreRow25AndTheFunctionKeys) {
  for (DisplayMode mode : {DisplayMode::normal, DisplayMode::fullList}) {
    TestWorld fresh;
    Program& p = fresh.program;
    p.screen.displayMode = mode;
    openMenu(p, MenuId::sourceMode, "ABMQ", "Mode of", 1);
    // Only the prompt-only style reads the choices, so the pop-up menu drawn before would have
    // ignored them.
    p.menu.promptChoices = kModeChoices;
    showMenu(p, MenuId::sourceMode, "LUCFAR", "Mode", 1, MenuStyle::promptOnly);
    if (mode == DisplayMode::normal) {
      EXPECT_EQ(rowText(fresh.shownPage(), 25),
                "1)LSB  2)USB  3)CW  4)FM  5)AM  6)FSK" + std::string(43, ' '));
      EXPECT_EQ(fresh.console.cursor, (CursorPlace{20, 20, true}));
    } else {
      // The full list puts the prompt itself on row 25, where labels would overwrite it, so only
      // the key texts are set.
      EXPECT_EQ(cellsText(fresh.shownPage(), 25, 5, 18), "Mode (LUCFAR):");
    }
    // The keys type the mode's letter, not the first letter of its name: FSK is chosen by R.
    // F7-F10 have no choice and are emptied.
    const std::string typed[] = {"L", "U", "C", "F", "A", "R", "", "", "", ""};
    for (int key = 1; key <= 10; ++key) {
      EXPECT_EQ(p.events.softKeyText(key), typed[key - 1]) << "F" << key;
    }
  }
}

TEST_F(MenuTest, FullListModeShowsOnlyThePromptOnRow25) {
  // A marker text: the full list skips drawPopUp, the step that would otherwise give F1 the letter
  // A.
  program.events.setSoftKeyText(1, "Z");
  screen.displayMode = DisplayMode::fullList;
  ASSERT_TRUE(beginMenuOperation(program));
  // Copied after the operation has begun, so that the comparison covers drawMenu alone.
  const Page before = world.shownPage();
  showMenu(program, MenuId::sourceSelection, "ABMSQ", "Source", 1);
  const Page& page = world.shownPage();

  EXPECT_EQ(rowText(page, 25), "   Source (ABM##SQ):" + std::string(60, ' '));
  EXPECT_EQ(world.console.cursor, (CursorPlace{25, 22, true}));
  for (int row = 1; row <= 24; ++row) {
    EXPECT_EQ(rowText(page, row), rowText(before, row)) << "row " << row;
  }
  EXPECT_EQ(program.events.softKeyText(1), "Z") << "no function-key text changes";
}

TEST_F(MenuTest, FunctionKeysTypeTheLetteredItemsAndKeepTextsOfEarlierMenus) {
  openMenu(program, MenuId::sourceSelection, "ABMSQ", "Source", 1);
  EXPECT_EQ(typedBy(1), "A");
  EXPECT_EQ(typedBy(2), "B");
  EXPECT_EQ(typedBy(3), "M");
  EXPECT_EQ(typedBy(4), "S");
  EXPECT_EQ(typedBy(5), "Q") << "the numbered item gets no key; Quit follows without a gap";

  TestWorld next;
  Program& p = next.program;
  // Memory Files has six lettered items and sets F1-F6; Source Selection has five and sets F1-F5
  // only. F6 therefore still holds the earlier menu's Q.
  openMenu(p, MenuId::memoryFiles, "LOSNCQ", "Choose", 1);
  openMenu(p, MenuId::sourceSelection, "ABMSQ", "Source", 1);
  next.keyboard.type(keys::function(5));
  next.keyboard.type(keys::function(6));
  EXPECT_EQ(p.events.pollKey(), keys::character('Q'));
  EXPECT_EQ(p.events.pollKey(), keys::character('Q')) << "F6 keeps the text Memory Files gave it";
}

TEST_F(MenuTest, BeginMenuOperationSilencesTheRadioAndTheKeysAndRunsTheClock) {
  world.fakeSerial.openNow = true;
  program.core.autoInfoOn = true;
  // Every binding starts as held, a state different from off, so the test can tell the 21 that are
  // switched off from the four that must be left as they are.
  for (int key = 1; key <= 25; ++key) {
    program.events.bindKey(key, [] {});
    program.events.setKeyState(key, BindingState::held);
  }
  ASSERT_TRUE(beginMenuOperation(program));

  // Equality with everything written also shows that no second command was sent.
  EXPECT_EQ(world.fakeSerial.written, "ai0;");
  EXPECT_FALSE(program.core.autoInfoOn) << "so the main loop sends ai1; afterwards";
  for (int key = 1; key <= 25; ++key) {
    EXPECT_EQ(program.events.keyState(key), key <= 21 ? BindingState::off : BindingState::held)
        << "key " << key;
  }
  const Page& framed = world.shownPage();
  // The frame takes rows 12 and 24 and columns 1 and 25, leaving rows 13-23 and columns 2-24 as
  // the interior.
  EXPECT_EQ(cellsText(framed, 12, 1, 25), "\xC9" + std::string(23, '\xCD') + "\xBB");
  EXPECT_EQ(cellsText(framed, 24, 1, 25), "\xC8" + std::string(23, '\xCD') + "\xBC");

  // One microsecond more than a second, so that the tick is surely due within the pause.
  program.events.pause(kMicrosPerSecond + 1);
  EXPECT_EQ(cellsText(world.shownPage(), 10, 7, 14), "10:30:01") << "the one-second clock tick";

  TestWorld full;
  // Set before the operation begins, since the frame is drawn, or left out, at that point.
  full.program.screen.displayMode = DisplayMode::fullList;
  ASSERT_TRUE(beginMenuOperation(full.program));
  EXPECT_EQ(rowText(full.shownPage(), 12), std::string(80, ' ')) << "no frame in the full list";
}

}  // namespace
}  // namespace quindle
