/*
 * Holds the fixed texts and hot keys of the menus and of the prompts that follow them, and finds a
 * menu by its id.
 */
#include "menu/menu_table.h"

namespace quindle {

// The rows stand in the order of MenuId, because menuDef uses the id as the index; a row out of
// place would show another menu's items.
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

// F already types FM, so FSK answers to R.
const std::array<MenuItem, 6> kModeChoices = {
    {{"LSB", "L"}, {"USB", "U"}, {"CW", "C"}, {"FM", "F"}, {"AM", "A"}, {"FSK", "R"}}};
const std::array<MenuItem, 3> kSourceChoices = {{{"VFO A", "A"}, {"VFO B", "B"}, {"Memory", "M"}}};

const MenuDef& menuDef(MenuId id) {
  // The index is not checked, so the id must be one of the enumerators.
  return kMenuTable[static_cast<std::size_t>(id)];
}

}  // namespace quindle
