/*
 * Draws what stands on the screen before the main screen: the start-up title with its prompt, or
 * the message of a program that cannot start. The title is built in layers, first blank rows, then
 * the letters, the two lines around them and the centred text, so the blanking has to come first.
 * Colours are left to the caller throughout.
 */
#include "views/title_screen.h"

#include <iterator>
#include <string>

#include "platform/ascii_text.h"
#include "screen/screen.h"
#include "views/layout.h"

namespace quindle {

// drawSetupMessage writes these one to a row without cutting them, so each has to fit the screen's
// width.
const char* const kSetupMessage[4] = {
    "Quindle will not run until its configuration file quindle.def and an",
    "initial memory file storing the transceiver's memories (1870 bytes,",
    "named in quindle.def) have been set up in the working directory.",
    "Press any key to return to the operating system.",
};

const char* const kPressAnyKeyLine =
    " *******************  Press any key to continue to run  ********************* ";

namespace {

// Five rows of each letter, five cells wide; each cell is drawn two columns
// wide, so a letter takes ten columns.
constexpr const char* kLetters[7][5] = {
    {" ### ", "#   #", "# # #", "#  # ", " ## #"},  // Q
    {"#   #", "#   #", "#   #", "#   #", " ### "},  // U
    {"#####", "  #  ", "  #  ", "  #  ", "#####"},  // I
    {"#   #", "##  #", "# # #", "#  ##", "#   #"},  // N
    {"#### ", "#   #", "#   #", "#   #", "#### "},  // D
    {"#    ", "#    ", "#    ", "#    ", "#####"},  // L
    {"#####", "#    ", "#### ", "#    ", "#####"},  // E
};

using namespace layout;

// Returns a full row, so that writing it also clears what stood on either side. The text must not
// be longer than the row: the subtraction is unsigned and would wrap round. An odd space left over
// goes to the right: 45 characters in 80 columns start after 17 blanks and leave 18.
std::string centred(const std::string& text) {
  std::string row(kScreenColumns, ' ');
  std::size_t at = (kScreenColumns - text.size()) / 2;
  row.replace(at, text.size(), text);
  return row;
}

}  // namespace

void drawStartupTitle(Screen& screen) {
  for (int row = 1; row <= kTitleLastBlankRow; ++row)
    writeAt(screen, row, kTitleTextColumn, blanks(kScreenColumns));
  for (int line = 0; line < 5; ++line) {
    // One screen row of the whole word: the same row of each of the seven letters. Seven letters
    // of ten columns and six gaps make 76 columns, the length of the lines above and below.
    std::string text;
    for (int letter = 0; letter < 7; ++letter) {
      if (letter > 0) text += ' ';
      for (const char* p = kLetters[letter][line]; *p != '\0'; ++p) {
        // Two columns to a cell, since a character cell is taller than it is wide.
        text += std::string(2, *p == '#' ? glyphs::kFullBlock : ' ');
      }
    }
    writeAt(screen, kTitleBanner.row + line, kTitleBanner.column, text);
  }
  // A half-block rule under the letters and a shadow line above it.
  writeAt(screen, kTitleBannerRuleRow, kTitleBanner.column, std::string(76, glyphs::kUpperHalf));
  writeAt(screen, kTitleShadowRow, kTitleBanner.column, std::string(76, glyphs::kLowerHalf));
  const std::string lines[] = {
      "Computer control for the Kenwood TS-440S HF transceiver",
      "Select  Freq  Mode  Incrmt  Copy  Files  Scan",
      "Memory files, scanning and keyboard tuning from your terminal",
      std::string(20, glyphs::kLowerHalf),
  };
  // kTitleTextRows needs a row for each text here; the last one is a short rule of half blocks.
  for (std::size_t i = 0; i < std::size(lines); ++i)
    writeAt(screen, kTitleTextRows[i], kTitleTextColumn, centred(lines[i]));
}

void drawStartupPrompt(Screen& screen) {
  // The line brings its own leading and trailing blanks and is not centred again.
  writeAt(screen, kStartupPrompt.row, kStartupPrompt.column, kPressAnyKeyLine);
}

void drawSetupMessage(Screen& screen, std::string_view problem) {
  const layout::Place at = layout::kSetupMessageStart;
  moveTo(screen, at.row, at.column);
  for (int line = 0; line < 4; ++line)
    writeAt(screen, at.row + line, at.column, kSetupMessage[line]);
  // The reason goes on a line of its own, at a place set apart from the fixed message.
  const layout::Place problemAt = layout::kSetupProblem;
  // Cut to the columns left on the row, counting the first one: from column 1 that is the full
  // width. A shorter or empty text is taken as it is.
  writeAt(screen, problemAt.row, problemAt.column,
          problem.substr(0, static_cast<std::size_t>(kScreenColumns - problemAt.column + 1)));
  // Puts the cursor back at the top left after the writes, whatever they did to it.
  moveTo(screen, at.row, at.column);
}

}  // namespace quindle
