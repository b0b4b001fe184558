// The page's output to a terminal: what to send so that the terminal shows a
// wanted page, written from the terminal description's own strings.
//
// The writer keeps what the terminal shows (its cells, its current rendition
// of colours and attributes, where its cursor is and whether the cursor is
// shown) from one update to the next, and sends only what differs: a cell
// that changed costs the cursor move to it and its glyph, plus a rendition
// change only when the cell's colours differ from those the terminal already
// has. Cells are written in screen order, so that a run of cells needs no
// moves between them and a run of one colour no rendition changes.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/cells.h"

namespace quindle {

// How one PC colour pair is drawn on a terminal with `colours` colours (0 for
// a terminal without colour). Colours are in curses order (black, red, green,
// yellow, blue, magenta, cyan, white, then the bright ones from 8 when the
// terminal has 16 or more).
struct TerminalStyle {
  short foreground = 7;
  short background = 0;
  bool bold = false;     // the bright foreground of a terminal with 8 colours
  bool blink = false;    // foreground 16-31
  bool reverse = false;  // a terminal without colour: background lighter than foreground
  bool operator==(const TerminalStyle&) const = default;
};
TerminalStyle terminalStyle(std::uint8_t foreground, std::uint8_t background, int colours);

// What a terminal description offers for drawing: its flags, and its strings
// as terminfo writes them (parameters still in, padding taken out). An empty
// string: the terminal has no such string.
struct TerminalCodes {
  bool autoMargins = false;        // am: writing the last column wraps to the next row
  bool lateWrap = false;           // xenl: ... not at once, only with the next glyph
  bool movesKeepRendition = true;  // msgr: the cursor may move with attributes set
  int colours = 0;                 // 0: no colour, or no way to set it
  int noColourAttributes = 0;      // ncv: attributes that cannot go with colour
  std::string cursorTo;            // cup (row, column)
  std::string columnTo;            // hpa (column)
  std::string right;               // cuf (count)
  std::string right1;              // cuf1
  std::string left;                // cub (count)
  std::string left1;               // cub1
  std::string carriageReturn;      // cr
  std::string down1;               // cud1
  std::string clearScreen;         // clear: blank the screen, cursor to the top left
  std::string plain;               // sgr0: no attributes, the terminal's own colours
  std::string ownColours;          // op: the terminal's own colours
  std::string foreground;          // setaf (curses colour)
  std::string background;          // setab
  std::string foregroundPc;        // setf (colour counting blue as 1, red as 4)
  std::string backgroundPc;        // setb
  std::string bold;
  std::string blink;
  std::string reverse;
  std::string hideCursor;   // civis
  std::string showCursor;   // cnorm
  std::string marginsOff;   // rmam
  std::string marginsOn;    // smam
  std::string insertOn;     // smir
  std::string insertOff;    // rmir
  std::string insertCell;   // ich1
  std::string insertCells;  // ich (count)

  // The description of curses' current terminal.
  static TerminalCodes fromTerminfo();
};

// A terminfo string of curses' current terminal without its padding; empty
// when the terminal has none.
std::string terminfoString(const char* name);
// `code` with its parameters filled in; empty for an empty `code`.
std::string terminfoFill(const std::string& code, int first, int second = 0);

class PageWriter {
 public:
  // `glyphs` holds the bytes that show each CP437 byte in one cell.
  PageWriter(TerminalCodes codes, const std::array<std::string, 256>& glyphs);

  // What the terminal shows has become unknown (another program had it, or
  // it changed size): the next update starts from the terminal's plain
  // rendition on a cleared screen and writes every cell.
  void forget();

  // The bytes that make a terminal of `rows` x `columns` cells show `page`
  // at its top left, with `cursor` placed (rows and columns from 1) and shown
  // or hidden. Empty when the terminal already shows all that. A hidden
  // cursor is left wherever the last glyph went.
  std::string update(const Page& page, const CursorPlace& cursor, int rows, int columns);

  // The bytes that clear the terminal and show `lines` from its top left, one
  // line a row, with the cursor hidden; the next update writes every cell.
  // A line on the terminal's last row may not reach its last column.
  std::string message(const std::vector<std::string>& lines, int rows);

  // The bytes that put the terminal's plain rendition back, for giving the
  // terminal to someone else.
  std::string plainRendition();

 private:
  // The terminal's rendition: -1 as a colour is the terminal's own colour
  // (after a reset) or one not known.
  struct Rendition {
    short foreground = -1;
    short background = -1;
    bool bold = false;
    bool blink = false;
    bool reverse = false;
  };
  // Where the terminal's cursor is; `pastEnd`: a glyph was just written in
  // the last column of `row` and the terminal wraps late, so the next glyph
  // goes to the start of the next row but any move must be absolute.
  struct Cursor {
    bool known = false;
    bool pastEnd = false;
    int row = 0;  // from 0
    int column = 0;
  };

  TerminalStyle styleOf(const Cell& cell) const;
  void setRendition(std::string& out, const TerminalStyle& style);
  void resetRendition(std::string& out);
  bool attributesOff() const;
  void moveTo(std::string& out, int row, int column);
  std::optional<std::string> rightBy(int count) const;
  std::optional<std::string> sameGlyphs(int row, int from, int to) const;
  void putGlyph(std::string& out, int row, int column, const Cell& cell);
  void drawCorner(std::string& out, int row, int column, const Cell& cell);

  TerminalCodes codes_;
  std::array<std::string, 256> glyphs_;
  int columns_ = 0;  // of the terminal, in the update going on

  Page shown_{};
  bool shownValid_ = false;             // false: the next update clears and writes every cell
  std::optional<Rendition> rendition_;  // empty: not known
  Cursor cursor_;
  std::optional<bool> cursorVisible_;
};

}  // namespace quindle
