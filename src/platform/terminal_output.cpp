// Only curses' terminfo routines are used here, not its drawing.
#define NCURSES_NOMACROS 1

#include "platform/terminal_output.h"

#include <curses.h>

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <utility>

namespace quindle {
namespace {

// PC colour (0-7) to curses colour: the PC counts blue, green, red as bits
// 0, 1, 2; curses counts red, green, blue.
constexpr std::array<short, 8> kCursesColour = {COLOR_BLACK,  COLOR_BLUE, COLOR_GREEN,
                                                COLOR_CYAN,   COLOR_RED,  COLOR_MAGENTA,
                                                COLOR_YELLOW, COLOR_WHITE};

// The terminfo bits of the attributes that cannot go with colour.
constexpr int kNoColourReverse = 4;
constexpr int kNoColourBlink = 8;
constexpr int kNoColourBold = 32;

// How light a PC colour looks, for terminals without colour.
int lightness(int pcColour) {
  int intensity = (pcColour & 8) ? 85 : 0;
  int red = ((pcColour & 4) ? 170 : 0) + intensity;
  int green = ((pcColour & 2) ? 170 : 0) + intensity;
  int blue = ((pcColour & 1) ? 170 : 0) + intensity;
  if (pcColour == 6) green = 85;  // brown, not dark yellow
  return 299 * red + 587 * green + 114 * blue;
}

// A terminfo string without its padding marks ("$<5>"), which only curses'
// own output routine understands.
std::string withoutPadding(const char* text) {
  std::string result;
  if (text == nullptr || text == reinterpret_cast<const char*>(-1)) return result;
  std::string_view view(text);
  for (std::size_t i = 0; i < view.size(); ++i) {
    if (view[i] == '$' && i + 1 < view.size() && view[i + 1] == '<') {
      std::size_t end = view.find('>', i);
      if (end != std::string_view::npos) {
        i = end;
        continue;
      }
    }
    result += view[i];
  }
  return result;
}

std::string repeated(const std::string& text, int count) {
  std::string result;
  for (int i = 0; i < count; ++i) result += text;
  return result;
}

// A curses colour in the order of setf and setb, which swap red and blue.
int pcOrder(int colour) {
  return (colour & ~5) | ((colour & 1) << 2) | ((colour & 4) >> 2);
}

}  // namespace

TerminalStyle terminalStyle(std::uint8_t foreground, std::uint8_t background, int colours) {
  TerminalStyle style;
  int pcForeground = foreground & 15;
  int pcBackground = background & 15;
  style.blink = (foreground & 16) != 0;
  if (colours <= 0) {
    style.reverse = lightness(pcBackground) > lightness(pcForeground);
    style.bold = pcForeground >= 8;
    return style;
  }
  style.foreground = kCursesColour[pcForeground & 7];
  style.background = kCursesColour[pcBackground & 7];
  if (colours >= 16) {
    if (pcForeground >= 8) style.foreground = static_cast<short>(style.foreground + 8);
    if (pcBackground >= 8) style.background = static_cast<short>(style.background + 8);
  } else {
    // Eight colours: the bright foregrounds are the bold ones; a bright
    // background shows as its dark version.
    style.bold = pcForeground >= 8;
  }
  return style;
}

std::string terminfoString(const char* name) {
  return withoutPadding(tigetstr(name));
}

std::string terminfoFill(const std::string& code, int first, int second) {
  if (code.empty()) return {};
  return withoutPadding(tiparm(code.c_str(), first, second));
}

TerminalCodes TerminalCodes::fromTerminfo() {
  TerminalCodes codes;
  codes.autoMargins = tigetflag("am") > 0;
  codes.lateWrap = tigetflag("xenl") > 0;
  codes.movesKeepRendition = tigetflag("msgr") > 0;
  codes.noColourAttributes = std::max(tigetnum("ncv"), 0);
  codes.cursorTo = terminfoString("cup");
  codes.columnTo = terminfoString("hpa");
  codes.right = terminfoString("cuf");
  codes.right1 = terminfoString("cuf1");
  codes.left = terminfoString("cub");
  codes.left1 = terminfoString("cub1");
  codes.carriageReturn = terminfoString("cr");
  codes.down1 = terminfoString("cud1");
  codes.clearScreen = terminfoString("clear");
  codes.plain = terminfoString("sgr0");
  codes.ownColours = terminfoString("op");
  codes.foreground = terminfoString("setaf");
  codes.background = terminfoString("setab");
  codes.foregroundPc = terminfoString("setf");
  codes.backgroundPc = terminfoString("setb");
  codes.bold = terminfoString("bold");
  codes.blink = terminfoString("blink");
  codes.reverse = terminfoString("rev");
  codes.hideCursor = terminfoString("civis");
  codes.showCursor = terminfoString("cnorm");
  codes.marginsOff = terminfoString("rmam");
  codes.marginsOn = terminfoString("smam");
  codes.insertOn = terminfoString("smir");
  codes.insertOff = terminfoString("rmir");
  codes.insertCell = terminfoString("ich1");
  codes.insertCells = terminfoString("ich");
  bool ansiColours = !codes.foreground.empty() && !codes.background.empty();
  bool pcColours = !codes.foregroundPc.empty() && !codes.backgroundPc.empty();
  codes.colours = ansiColours || pcColours ? std::max(tigetnum("colors"), 0) : 0;
  return codes;
}

PageWriter::PageWriter(TerminalCodes codes, const std::array<std::string, 256>& glyphs)
    : codes_(std::move(codes)), glyphs_(glyphs) {
  // An attribute that could never be taken off again is better not used.
  if (codes_.plain.empty()) {
    codes_.bold.clear();
    codes_.blink.clear();
    codes_.reverse.clear();
  }
}

void PageWriter::forget() {
  shownValid_ = false;
  rendition_.reset();
  cursor_ = Cursor{};
  cursorVisible_.reset();
}

TerminalStyle PageWriter::styleOf(const Cell& cell) const {
  TerminalStyle style = terminalStyle(cell.foreground, cell.background, codes_.colours);
  if (codes_.colours > 0) {
    if (codes_.noColourAttributes & kNoColourBold) style.bold = false;
    if (codes_.noColourAttributes & kNoColourBlink) style.blink = false;
    if (codes_.noColourAttributes & kNoColourReverse) style.reverse = false;
  } else {
    style.foreground = -1;
    style.background = -1;
  }
  // What the terminal cannot show is not asked for, so that cells differing
  // only in it count as having the same rendition.
  if (codes_.bold.empty()) style.bold = false;
  if (codes_.blink.empty()) style.blink = false;
  if (codes_.reverse.empty()) style.reverse = false;
  return style;
}

bool PageWriter::attributesOff() const {
  return rendition_ && !rendition_->bold && !rendition_->blink && !rendition_->reverse;
}

void PageWriter::resetRendition(std::string& out) {
  // Without sgr0 no attribute was ever set, and the colours are set anew.
  out += codes_.plain;
  rendition_ = Rendition{};
}

void PageWriter::setRendition(std::string& out, const TerminalStyle& style) {
  // Attributes only go off all together, with the colours.
  if (!rendition_ || (rendition_->bold && !style.bold) || (rendition_->blink && !style.blink) ||
      (rendition_->reverse && !style.reverse)) {
    resetRendition(out);
  }
  Rendition& now = *rendition_;
  if (style.bold && !now.bold) {
    out += codes_.bold;
    now.bold = true;
  }
  if (style.blink && !now.blink) {
    out += codes_.blink;
    now.blink = true;
  }
  if (style.reverse && !now.reverse) {
    out += codes_.reverse;
    now.reverse = true;
  }
  if (codes_.colours <= 0) return;
  if (now.foreground != style.foreground) {
    out += codes_.foreground.empty() ? terminfoFill(codes_.foregroundPc, pcOrder(style.foreground))
                                     : terminfoFill(codes_.foreground, style.foreground);
    now.foreground = style.foreground;
  }
  if (now.background != style.background) {
    out += codes_.background.empty() ? terminfoFill(codes_.backgroundPc, pcOrder(style.background))
                                     : terminfoFill(codes_.background, style.background);
    now.background = style.background;
  }
}

// Cursor moves `count` columns to the right: the shorter of cuf1 repeated
// and cuf, if the terminal has either.
std::optional<std::string> PageWriter::rightBy(int count) const {
  std::optional<std::string> best;
  if (count <= 0) return std::string();
  if (!codes_.right1.empty()) best = repeated(codes_.right1, count);
  if (!codes_.right.empty()) {
    std::string parameterised = terminfoFill(codes_.right, count);
    if (!best || parameterised.size() < best->size()) best = std::move(parameterised);
  }
  return best;
}

// The glyphs the terminal already shows in `row` from column `from` up to
// `to`, written again to get past them: only when they are all in the
// current rendition.
std::optional<std::string> PageWriter::sameGlyphs(int row, int from, int to) const {
  if (!shownValid_ || !rendition_) return std::nullopt;
  std::string again;
  const Rendition& now = *rendition_;
  for (int column = from; column < to; ++column) {
    const Cell& cell = shown_[cellIndex(row + 1, column + 1)];
    TerminalStyle style = styleOf(cell);
    if (style.bold != now.bold || style.blink != now.blink || style.reverse != now.reverse ||
        (codes_.colours > 0 &&
         (style.foreground != now.foreground || style.background != now.background))) {
      return std::nullopt;
    }
    again += glyphs_[cell.glyph];
  }
  return again;
}

void PageWriter::moveTo(std::string& out, int row, int column) {
  if (cursor_.known) {
    if (cursor_.pastEnd ? (row == cursor_.row + 1 && column == 0)
                        : (row == cursor_.row && column == cursor_.column)) {
      return;  // the next glyph goes there anyway
    }
  }
  // A terminal that may not move with attributes set needs them off first;
  // glyphs written again after that would be in the wrong rendition.
  bool resetFirst = !codes_.movesKeepRendition && !attributesOff();
  std::size_t resetCost = resetFirst ? codes_.plain.size() : 0;
  std::string best = terminfoFill(codes_.cursorTo, row, column);
  // cup is always there (the session does not take a terminal without it).
  std::size_t bestCost = best.empty() ? SIZE_MAX : best.size() + resetCost;
  bool bestMoves = true;
  auto consider = [&](std::optional<std::string> candidate, bool moves) {
    if (!candidate) return;
    std::size_t cost = candidate->size() + (moves ? resetCost : 0);
    if (cost < bestCost) {
      best = std::move(*candidate);
      bestCost = cost;
      bestMoves = moves;
    }
  };
  // From column 0 of `row` to `column`, after a move that got there.
  auto fromRowStart = [&](const std::string& prefix) {
    if (std::optional<std::string> moves = rightBy(column)) consider(prefix + *moves, true);
    if (resetFirst) return;
    if (std::optional<std::string> again = sameGlyphs(row, 0, column)) {
      consider(prefix + *again, true);
    }
  };
  if (cursor_.known && !cursor_.pastEnd) {
    const TerminalCodes& c = codes_;
    if (row == cursor_.row) {
      if (column > cursor_.column) {
        consider(rightBy(column - cursor_.column), true);
        consider(sameGlyphs(row, cursor_.column, column), false);
      } else {
        int count = cursor_.column - column;
        if (!c.left1.empty()) consider(repeated(c.left1, count), true);
        if (!c.left.empty()) consider(terminfoFill(c.left, count), true);
      }
      if (!c.carriageReturn.empty()) fromRowStart(c.carriageReturn);
      if (!c.columnTo.empty()) consider(terminfoFill(c.columnTo, column), true);
    } else if (row == cursor_.row + 1 && !c.carriageReturn.empty() && !c.down1.empty()) {
      fromRowStart(c.carriageReturn + c.down1);
    }
  }
  if (bestMoves && resetFirst) resetRendition(out);
  out += best;
  cursor_ = Cursor{true, false, row, column};
}

void PageWriter::putGlyph(std::string& out, int row, int column, const Cell& cell) {
  out += glyphs_[cell.glyph];
  shown_[cellIndex(row + 1, column + 1)] = cell;
  if (column + 1 < columns_) {
    cursor_ = Cursor{true, false, row, column + 1};
  } else if (!codes_.autoMargins) {
    cursor_ = Cursor{true, false, row, column};  // it stays in the last column
  } else if (codes_.lateWrap) {
    cursor_ = Cursor{true, true, row, column};
  } else {
    cursor_ = Cursor{true, false, row + 1, 0};
  }
}

// The terminal's bottom-right cell on a terminal with automatic margins:
// writing a glyph there would make the terminal wrap and scroll.
void PageWriter::drawCorner(std::string& out, int row, int column, const Cell& cell) {
  const TerminalCodes& c = codes_;
  bool canInsert = (!c.insertOn.empty() && !c.insertOff.empty()) || !c.insertCell.empty() ||
                   !c.insertCells.empty();
  if (!c.marginsOff.empty() && !c.marginsOn.empty()) {
    moveTo(out, row, column);
    setRendition(out, styleOf(cell));
    out += c.marginsOff + glyphs_[cell.glyph] + c.marginsOn;
  } else if (canInsert && column > 0) {
    // The corner's glyph goes into the cell on its left; inserting the left
    // cell's glyph before it then pushes it into the corner.
    Cell left = shown_[cellIndex(row + 1, column)];
    moveTo(out, row, column - 1);
    setRendition(out, styleOf(cell));
    out += glyphs_[cell.glyph];
    cursor_ = Cursor{true, false, row, column};
    moveTo(out, row, column - 1);
    setRendition(out, styleOf(left));
    if (!c.insertOn.empty() && !c.insertOff.empty()) {
      out += c.insertOn + glyphs_[left.glyph] + c.insertOff;
    } else if (!c.insertCell.empty()) {
      out += c.insertCell + glyphs_[left.glyph];
    } else {
      out += terminfoFill(c.insertCells, 1) + glyphs_[left.glyph];
    }
  } else if (c.lateWrap) {
    // The cursor waits in the corner; the next move takes it away before
    // another glyph could make the terminal wrap.
    moveTo(out, row, column);
    setRendition(out, styleOf(cell));
    out += glyphs_[cell.glyph];
  }
  // Otherwise the cell cannot be written without scrolling and stays as it is.
  shown_[cellIndex(row + 1, column + 1)] = cell;
  cursor_ = Cursor{};
}

std::string PageWriter::update(const Page& page, const CursorPlace& cursor, int rows, int columns) {
  std::string out;
  columns_ = columns;
  if (!cursor.visible && cursorVisible_ != false && !codes_.hideCursor.empty()) {
    out += codes_.hideCursor;  // first, so that it does not flit over the page
    cursorVisible_ = false;
  }
  bool everyCell = !shownValid_;
  if (everyCell) {
    resetRendition(out);
    if (!codes_.clearScreen.empty()) {
      out += codes_.clearScreen;
      cursor_ = Cursor{true, false, 0, 0};
    }
  }
  int pageRows = std::min(kScreenRows, rows);
  int pageColumns = std::min(kScreenColumns, columns);
  bool cornerInPage = codes_.autoMargins && rows <= kScreenRows && columns <= kScreenColumns;
  std::optional<Cell> corner;
  for (int row = 0; row < pageRows; ++row) {
    for (int column = 0; column < pageColumns; ++column) {
      const Cell& cell = page[cellIndex(row + 1, column + 1)];
      if (!everyCell && cell == shown_[cellIndex(row + 1, column + 1)]) continue;
      if (cornerInPage && row == rows - 1 && column == columns - 1) {
        corner = cell;  // last, once its neighbours are in place
        continue;
      }
      moveTo(out, row, column);
      setRendition(out, styleOf(cell));
      putGlyph(out, row, column, cell);
    }
  }
  if (corner) drawCorner(out, rows - 1, columns - 1, *corner);
  shownValid_ = true;
  if (cursor.visible) {
    moveTo(out, std::clamp(cursor.row, 1, pageRows) - 1,
           std::clamp(cursor.column, 1, pageColumns) - 1);
    if (cursorVisible_ != true && !codes_.showCursor.empty()) {
      out += codes_.showCursor;
      cursorVisible_ = true;
    }
  }
  return out;
}

std::string PageWriter::message(const std::vector<std::string>& lines, int rows) {
  std::string out;
  if (cursorVisible_ != false && !codes_.hideCursor.empty()) {
    out += codes_.hideCursor;
    cursorVisible_ = false;
  }
  resetRendition(out);
  out += codes_.clearScreen;
  for (std::size_t i = 0; i < lines.size() && static_cast<int>(i) < rows; ++i) {
    out += terminfoFill(codes_.cursorTo, static_cast<int>(i), 0) + lines[i];
  }
  shownValid_ = false;
  cursor_ = Cursor{};
  return out;
}

std::string PageWriter::plainRendition() {
  std::string out = codes_.plain + codes_.ownColours;
  rendition_ = Rendition{};
  return out;
}

}  // namespace quindle
