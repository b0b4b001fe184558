// The Memory Files menu (F6) on screen: the file listing page by page, the
// file name field, the menu and its end.
#include <gtest/gtest.h>

#include <filesystem>

#include "kit/operator_session.h"
#include "kit/session_keys.h"
#include "program/program.h"

namespace quindle {
namespace {

namespace fs = std::filesystem;

constexpr Micros kStep = kSecond / 10;

// Rows 13-23 of the menu window's interior, columns 2-24, blanks trimmed.
std::vector<std::string> windowRows(OperatorSession& s) {
  std::vector<std::string> rows;
  for (int row = 13; row <= 23; ++row) {
    std::string text = s.row(row, 2, 24);
    // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole text is
    // erased.
    text.erase(text.find_last_not_of(' ') + 1);
    rows.push_back(text);
  }
  return rows;
}

// Opens List and reads each page of the listing, a key between pages.
std::vector<std::vector<std::string>> listingPages(OperatorSession& s, int pages) {
  // Sized once and never grown: the scheduled lambdas below keep references to its elements and
  // fill them only when runUntil plays the schedule.
  std::vector<std::vector<std::string>> seen(static_cast<std::size_t>(pages));
  s.function(kAtMainScreen, 6);
  s.type(kAtMainScreen + kStep, "L");
  // Counted from the main screen, two pages are read at 1 s and 2 s, each followed a tenth of a
  // second later by the key that moves on; Q comes at 3 s and the run ends at 4 s.
  Micros at = kAtMainScreen + kSecond;
  for (auto& page : seen) {
    s.at(at, [&s, &page] { page = windowRows(s); });
    s.type(at + kStep, "k");
    at += kSecond;
  }
  s.type(at, "Q");
  s.runUntil(at + kSecond);
  return seen;
}

// A page: the title, then `lines` from column 2, one a row, from row 14.
std::vector<std::string> page(std::vector<std::string> lines) {
  lines.insert(lines.begin(), "     List of Files");
  // Filled up with empty rows to the eleven that windowRows returns, rows 13 to 23, so that the
  // comparison also proves the rest of the window blank.
  lines.resize(11);
  return lines;
}

const std::string kEnd = " End of MRY file list";
const std::string kPress = "     Press any key";
std::string name(const std::string& base) {
  return "        " + base;
}

TEST(MemoryFilesListTest, TwelveFilesInMixedCaseAmongOthersPageAfterNine) {
  OperatorSession s;  // DEMO.MRY is one of them
  const testkit::ScratchDirectory& d = s.w.world.directory;
  // Eleven files and DEMO make twelve: nine on the first page and three on the second. The
  // expected order disregards case, so "delta" comes before "DEMO" and "ECHO" before "foxtrot".
  for (const char* file :
       {"alpha.mry", "Bravo.Mry", "CHARLIE.MRY", "delta.MRY", "ECHO.mry", "foxtrot.mry", "GOLF.MRY",
        "hotel.MRY", "INDIA.mry", "juliet.mry", "KILO.MRY"}) {
    d.write(file, testkit::emptyMemoryFile());
  }
  // Not memory files, or none that a typed name could open.
  for (const char* other : {"notes.txt", "LIMA.MRY.bak", "KILO.BAK", "MRY", "mike.mryx",
                            "toolongname.mry", "with space.mry", "a.b.mry", ".mry"}) {
    d.write(other, "x");
  }
  // A directory with a fitting name must not be listed as a file.
  fs::create_directory(d.file("folder.mry"));

  const auto pages = listingPages(s, 2);
  EXPECT_EQ(pages[0],
            page({name("alpha"), name("Bravo"), name("CHARLIE"), name("delta"), name("DEMO"),
                  name("ECHO"), name("foxtrot"), name("GOLF"), name("hotel"), kPress}));
  EXPECT_EQ(pages[1], page({name("INDIA"), name("juliet"), name("KILO"), "", kEnd, kPress}));
  EXPECT_EQ(s.operationCommands(), Commands{}) << "the listing sends nothing";
  EXPECT_EQ(s.row(21, 7, 19), "Q U I N D L E") << "Q ended the menu";
}

TEST(MemoryFilesListTest, TheEndLineAndItsPromptAlwaysFitInsideTheWindow) {
  struct Case {
    int files;
    std::vector<std::vector<std::string>> pages;  // the rows below the names
  };
  // The window has eleven rows. Seven names with the title, a blank row, the end line and the
  // prompt fill it exactly; eight would need twelve. The end line then moves to a page of its own,
  // which for 8 and 9 files holds no names at all, and for 10 holds the last one.
  const Case cases[] = {
      {1, {{"", kEnd, kPress}}},
      {7, {{"", kEnd, kPress}}},
      // Eight names leave no room for the end line and the prompt below it.
      {8, {{kPress}, {"", kEnd, kPress}}},
      {9, {{kPress}, {"", kEnd, kPress}}},
      {10, {{kPress}, {"", kEnd, kPress}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.files);
    OperatorSession s;
    std::vector<std::string> names{name("DEMO")};
    // Starts at 1 because DEMO.MRY is already there: a case of 10 adds F1 to F9.
    for (int i = 1; i < c.files; ++i) {
      const std::string base = "F" + std::to_string(i);
      s.w.world.directory.write(base + ".MRY", testkit::emptyMemoryFile());
      names.push_back(name(base));
    }
    // Plain byte order matches the listing here, as the names are all upper case and the numbers
    // have one digit.
    std::sort(names.begin(), names.end());
    const auto pages = listingPages(s, static_cast<int>(c.pages.size()));
    std::size_t next = 0;
    for (std::size_t p = 0; p < c.pages.size(); ++p) {
      std::vector<std::string> lines;
      // next runs on across the pages, so each page takes up where the one before stopped, with at
      // most nine names.
      for (; next < names.size() && lines.size() < 9; ++next) lines.push_back(names[next]);
      lines.insert(lines.end(), c.pages[p].begin(), c.pages[p].end());
      EXPECT_EQ(pages[p], page(lines)) << "page " << p + 1;
    }
  }
}

TEST(MemoryFilesListTest, ADirectoryThatCannotBeReadIsSaidSo) {
  OperatorSession s;
  // The working directory is switched to a path that was never created, just before the main
  // screen is due and so before List is chosen.
  s.at(kAtMainScreen - kStep,
       [&] { s.program.workingDirectory = s.w.world.directory.file("gone"); });
  const auto pages = listingPages(s, 1);
  EXPECT_EQ(pages[0], page({"", " Directory unreadable", kPress}));
}

TEST(MemoryFilesListTest, TheFileNameFieldCentresTheNewName) {
  struct Case {
    const char* typed;
    int column;
    const char* field;
  };
  // The field is twelve columns wide. "AB.MRY" leaves six blanks, three on each side, and starts
  // at 16 + 3 = 19. "ABCDE.MRY" leaves three, and the odd one goes to the right, so it starts at
  // 17. The eight-letter name has no Enter, as the entry ends by itself when full.
  const Case cases[] = {
      {"AB\r", 19, "   AB.MRY   "},
      {"ABCDEFGH", 16, "ABCDEFGH.MRY"},
      {"ABCDE\r", 17, " ABCDE.MRY  "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    OperatorSession s;
    Page shown{};
    s.function(kAtMainScreen, 6);
    s.type(kAtMainScreen + kStep, "S");
    s.type(kAtMainScreen + 2 * kStep, c.typed);
    // The page is copied while the menu is still open, because Q at 2 s changes the screen before
    // the checks run.
    s.at(kAtMainScreen + kSecond, [&] { shown = s.w.world.shownPage(); });
    s.type(kAtMainScreen + 2 * kSecond, "Q");
    s.runUntil(kAtMainScreen + 3 * kSecond);
    EXPECT_EQ(testkit::cellsText(shown, 10, 16, 27), c.field);
    const std::string field = c.field;
    // Ties the column given in the case to its field text, so that the two cannot drift apart.
    EXPECT_EQ(16 + static_cast<int>(field.find_first_not_of(' ')), c.column);
    // Blanks in the accent colours (15 on 1 for "1721"), the name in the
    // normal ones (7 on 1).
    for (int column = 16; column <= 27; ++column) {
      const Cell& cell = shown[static_cast<std::size_t>(cellIndex(10, column))];
      // The names contain no blanks, so a blank in the expected field is always padding around the
      // name.
      const bool inName = field[static_cast<std::size_t>(column - 16)] != ' ';
      EXPECT_EQ(cell.foreground, inName ? 7 : 15) << column;
      EXPECT_EQ(cell.background, 1) << column;
    }
  }
}

TEST(MemoryFilesListTest, TheMenuShowsItsItemsAndEndsOnQuitOrNothing) {
  struct Case {
    const char* what;
    std::vector<std::string> keys;
  };
  const Case cases[] = {
      {"Quit", {"Q"}},
      {"F6 types Quit", {"\x1b[17~"}},
      {"an empty choice", {"\r"}},
      {"an empty name for Open", {"O", "\r"}},
      {"an empty name for Clear XCVR", {"C", "\r"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OperatorSession s;
    std::vector<std::string> menu;
    std::string labels;
    s.function(kAtMainScreen, 6);
    // Read half a step before the first key, while the menu is still untouched.
    s.at(kAtMainScreen + kStep / 2, [&] {
      menu = windowRows(s);
      labels = s.row(25, 1, 59);
    });
    Micros at = kAtMainScreen + kStep;
    for (const std::string& key : c.keys) {
      // A leading escape marks the function key case; the key itself is then taken from
      // keys::function(6), which the menu's sixth soft key answers with Quit.
      if (key.front() == '\x1b') {
        s.w.world.keyboard.type(keys::function(6), at);
      } else {
        s.type(at, key);
      }
      at += kStep;
    }
    s.runUntil(at + kSecond);
    EXPECT_EQ(menu,
              (std::vector<std::string>{
                  "     Memory Files", " List................L", " Open................O",
                  " Save As.............S", " New As..............N", " Clear XCVR..........C",
                  " Quit................Q", "  Choose (LOSNCQ):", "", "", ""}));
    EXPECT_EQ(labels, "1)List  2)Open  3)Save As  4)New As  5)Clear XCVR  6)Quit  ");
    // Leaving at an empty name must have no effect, even for Clear XCVR: no command goes to the
    // radio, and the checks below find the current file and quindle.def unchanged.
    EXPECT_EQ(s.operationCommands(), Commands{});
    EXPECT_EQ(s.row(21, 7, 19), "Q U I N D L E") << "the idle window is back";
    EXPECT_EQ(s.program.core.memoryFileName, "DEMO.MRY");
    EXPECT_EQ(s.w.world.directory.read("quindle.def"), "1DEMO            1721");
  }
}

}  // namespace
}  // namespace quindle
