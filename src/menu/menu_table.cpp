/*
 * Keeps the fixed texts of the pop-up menus and of the prompts that follow them as constant
 * tables. A menu is found by using its MenuId as an index, so the rows must stay in the enum's
 * order. Item order matters too: F1, F2, ... go to the lettered items from first to last.
 */
#include "menu/menu_table.h"

#include "radio/mode.h"

namespace quindle {

// itemCount is written by hand and must equal the number of items listed; the slots after it, up
// to seven, stay empty and are not drawn.
const std::array<MenuDef, kMenuCount> kMenuTable = {{
    {6,
     "Source Selection",
     {{{"VFO A", "A"},
       {"VFO B", "B"},
       {"Memory", "M"},
       {"Split Toggle", "S"},
       {"Memory Number", "##"},
       {"Quit", "Q"}}}},
    {5,
     "Source Frequency",
     {{{"VFO A", "A"}, {"VFO B", "B"}, {"Memory", "M"}, {"Mem Num", "##"}, {"Quit", "Q"}}}},
    {5,
     "Source Mode",
     {{{"VFO A", "A"}, {"VFO B", "B"}, {"Memory", "M"}, {"Mem Num", "##"}, {"Quit", "Q"}}}},
    {5,
     "Increment Tune",
     {{{"RX", "R"}, {"TX", "T"}, {"Clear", "C"}, {"Frequency", "##"}, {"Quit", "Q"}}}},
    {3, "Source Copy", {{{"Copy", "C"}, {"Xchange", "X"}, {"Quit", "Q"}}}},
    {6,
     "Memory Files",
     {{{"List", "L"},
       {"Open", "O"},
       {"Save As", "S"},
       {"New As", "N"},
       {"Clear XCVR", "C"},
       {"Quit", "Q"}}}},
    {7,
     "SCAN",
     {{{"Groups", "G"},
       {"Ranges", "R"},
       {"Both", "B"},
       {"Mod groups", "M"},
       {"Altr ranges", "A"},
       {"Tog Lock", "T"},
       {"Quit", "Q"}}}},
}};

namespace {

// A mode's name and the letter that chooses it, from the modes' table.
constexpr MenuItem modeChoice(Mode mode) {
  const ModeWords& words = wordsOf(mode);
  // The view points at the letter inside the modes' table, not at a copy, so that entry has to
  // outlive the MenuItem.
  return MenuItem{words.name, std::string_view(&words.letter, 1)};
}

}  // namespace

const std::array<MenuItem, 6> kModeChoices = {modeChoice(Mode::lsb), modeChoice(Mode::usb),
                                              modeChoice(Mode::cw),  modeChoice(Mode::fm),
                                              modeChoice(Mode::am),  modeChoice(Mode::fsk)};
const std::array<MenuItem, 3> kSourceChoices = {{{"VFO A", "A"}, {"VFO B", "B"}, {"Memory", "M"}}};

const MenuDef& menuDef(MenuId id) {
  return kMenuTable[static_cast<std::size_t>(id)];
}

}  // namespace quindle
