/*
 * Turns a stream of terminal output into a grid of styled glyphs. feed queues the bytes and step
 * takes one unit at a time from the queue: a control character, an escape sequence or a UTF-8
 * character. Sequences change the cursor, style, modes or cells, while characters go through put,
 * which also decides when to wrap. Wrapping and newlines meet in lineFeed, where scrolling happens
 * and is counted. The main and alternate screens have their own cells but share one cursor, style
 * and scrolling region.
 */
#include "kit/terminal_model.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace quindle::testkit {

ScreenModel::ScreenModel(int rows, int columns, bool autoMargins, bool lateWrap)
    : rows_(rows), columns_(columns), autoWrap_(autoMargins), lateWrap_(lateWrap) {
  main_.assign(static_cast<std::size_t>(rows * columns), Glyph{});
  alternate_ = main_;
  bottom_ = rows - 1;
  // Only the screen shown is scribbled on, here the main one; the alternate one starts blank.
  scribble();
}

void ScreenModel::scribble() {
  for (Glyph& glyph : cells()) glyph = Glyph{U'#', Style{3, 5, true, false, true}};
}

void ScreenModel::resize(int rows, int columns) {
  // Copies cell by cell because the row stride changes: going from 80 to 100 columns, the start of
  // row 1 moves from index 80 to 100. It reads the old rows_ and columns_, so both screens must be
  // converted before those are updated.
  auto resized = [&](const std::vector<Glyph>& old) {
    std::vector<Glyph> cells(static_cast<std::size_t>(rows * columns), Glyph{});
    for (int row = 0; row < std::min(rows, rows_); ++row) {
      for (int column = 0; column < std::min(columns, columns_); ++column) {
        cells[static_cast<std::size_t>(row * columns + column)] =
            old[static_cast<std::size_t>(row * columns_ + column)];
      }
    }
    return cells;
  };
  main_ = resized(main_);
  alternate_ = resized(alternate_);
  rows_ = rows;
  columns_ = columns;
  top_ = 0;
  bottom_ = rows - 1;
  row_ = std::min(row_, rows - 1);
  column_ = std::min(column_, columns - 1);
  pendingWrap_ = false;
}

void ScreenModel::feed(const std::string& bytes) {
  pending_ += bytes;
  std::size_t at = 0;
  while (at < pending_.size()) {
    std::size_t used = step(at);
    if (used == 0) break;  // the rest of a sequence is still to come
    at += used;
  }
  // Drops what was interpreted and keeps an unfinished tail, so a sequence split between two calls
  // is read whole on the next one.
  pending_.erase(0, at);
}

std::size_t ScreenModel::step(std::size_t at) {
  auto byte = static_cast<unsigned char>(pending_[at]);
  if (byte == 0x1b) return escape(at);
  if (byte < 0x20 || byte == 0x7f) {
    control(byte);
    return 1;
  }
  // The lead byte gives the length and its low bits start the value. For E2 94 80 the length is 3,
  // the mask 0x0f leaves 2, and two continuation bytes of six bits each make it U+2500.
  std::size_t length = byte < 0x80 ? 1 : (byte >> 5) == 6 ? 2 : (byte >> 4) == 14 ? 3 : 4;
  if (at + length > pending_.size()) return 0;
  char32_t character = length == 1 ? byte : byte & (0x7f >> length);
  for (std::size_t i = 1; i < length; ++i) {
    character = (character << 6) | (static_cast<unsigned char>(pending_[at + i]) & 0x3f);
  }
  put(character);
  return length;
}

std::size_t ScreenModel::escape(std::size_t at) {
  if (at + 1 >= pending_.size()) return 0;
  char kind = pending_[at + 1];
  if (kind == '[') {
    // Parameters run up to the first byte from 0x40 to 0x7e, which names the function.
    std::size_t end = at + 2;
    while (end < pending_.size() && (pending_[end] < 0x40 || pending_[end] > 0x7e)) ++end;
    if (end >= pending_.size()) return 0;
    csi(pending_.substr(at + 2, end - at - 2), pending_[end]);
    return end - at + 1;
  }
  if (kind == ']') {
    // The Linux console's palette: reset, or one colour set.
    if (at + 2 >= pending_.size()) return 0;
    if (pending_[at + 2] == 'R') return 3;
    // Ten bytes in all: ESC, ], P, one digit for the colour and six for its value. No terminator
    // follows, so the length has to be counted.
    if (pending_[at + 2] == 'P') return at + 10 <= pending_.size() ? 10 : 0;
    // An operating system command, up to BEL or ST.
    for (std::size_t end = at + 2; end < pending_.size(); ++end) {
      if (pending_[end] == '\a') return end - at + 1;
      if (pending_[end] == '\033' && end + 1 < pending_.size() && pending_[end + 1] == '\\') {
        return end - at + 2;
      }
    }
    return 0;
  }
  if (kind == '(' || kind == ')') return at + 2 < pending_.size() ? 3 : 0;  // character sets
  if (kind == '=' || kind == '>') return 2;                                 // keypad modes
  if (kind == '7') {
    // The alternate screen's mode 1049 uses this same slot, so a later save of either kind
    // replaces this one.
    saved_ = {row_, column_, style_};
    return 2;
  }
  if (kind == '8') {
    restore();
    return 2;
  }
  // Recorded and skipped as two bytes, so that interpretation goes on behind it.
  unknown_.push_back(pending_.substr(at, 2));
  return 2;
}

void ScreenModel::restore() {
  row_ = saved_.row;
  column_ = saved_.column;
  style_ = saved_.style;
  pendingWrap_ = false;
}

void ScreenModel::csi(const std::string& text, char final) {
  bool isPrivate = !text.empty() && text[0] == '?';
  std::vector<int> numbers;
  std::string digits = isPrivate ? text.substr(1) : text;
  std::size_t start = 0;
  for (;;) {
    std::size_t end = digits.find(';', start);
    std::string one = digits.substr(start, end == std::string::npos ? end : end - start);
    // An omitted parameter becomes -1, and empty text still yields one entry, so numbers[0] exists
    // for every sequence. "\E[;5H" gives -1 and 5, which moves to row 0, column 4.
    numbers.push_back(one.empty() ? -1 : std::stoi(one));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  auto number = [&](std::size_t i, int otherwise) {
    // Zero counts as omitted too, so "\E[0A" moves up one row.
    return i < numbers.size() && numbers[i] > 0 ? numbers[i] : otherwise;
  };
  auto moveTo = [&](int row, int column) {
    row_ = std::clamp(row, 0, rows_ - 1);
    column_ = std::clamp(column, 0, columns_ - 1);
    pendingWrap_ = false;
  };
  // Adding 256 keeps private sequences apart from ordinary ones with the same final letter:
  // "\E[?25h" arrives at 'H' + 256, not at the cursor move 'H'.
  switch (isPrivate ? std::toupper(final) + 256 : final) {
    case 'H':
    case 'f':
      moveTo(number(0, 1) - 1, number(1, 1) - 1);
      return;
    case 'A':
      moveTo(row_ - number(0, 1), column_);
      return;
    case 'B':
      moveTo(row_ + number(0, 1), column_);
      return;
    case 'C':
      moveTo(row_, column_ + number(0, 1));
      return;
    case 'D':
      moveTo(row_, column_ - number(0, 1));
      return;
    case 'G':
      moveTo(row_, number(0, 1) - 1);
      return;
    case 'd':
      moveTo(number(0, 1) - 1, column_);
      return;
    case 'J': {
      int mode = std::max(numbers[0], 0);
      for (int row = 0; row < rows_; ++row) {
        for (int column = 0; column < columns_; ++column) {
          bool after = row > row_ || (row == row_ && column >= column_);
          if (mode == 2 || (mode == 0 && after) || (mode == 1 && !after)) {
            // Erased cells take the current background colour but no other attribute of the style.
            cell(row, column) = blank();
          }
        }
      }
      return;
    }
    case 'K': {
      int mode = std::max(numbers[0], 0);
      for (int column = 0; column < columns_; ++column) {
        if (mode == 2 || (mode == 0 && column >= column_) || (mode == 1 && column <= column_)) {
          cell(row_, column) = blank();
        }
      }
      return;
    }
    case '@':
      for (int n = number(0, 1); n > 0; --n) {
        // Shifts from the right end, so each glyph is copied before it is overwritten; the last
        // one in the row is lost.
        for (int column = columns_ - 1; column > column_; --column) {
          cell(row_, column) = cell(row_, column - 1);
        }
        cell(row_, column_) = blank();
      }
      pendingWrap_ = false;
      return;
    case 'r':
      // The region is kept 0-based with both ends included: "\E[5;20r" gives rows 4 to 19. Without
      // parameters it is the whole screen.
      top_ = number(0, 1) - 1;
      bottom_ = std::min(number(1, rows_), rows_) - 1;
      moveTo(0, 0);
      return;
    case 'm':
      rendition(numbers);
      return;
    case 't':  // window operations
      return;
    case 'h':
    case 'l':
      for (int mode : numbers) {
        if (mode == 4) {
          insert_ = final == 'h';
        } else if (mode != 34) {  // 34: screen's cursor shape
          unknown_.push_back("\\E[" + text + final);
        }
      }
      return;
    case 'H' + 256:
    case 'L' + 256:
      for (int mode : numbers) privateMode(mode, std::toupper(final) == 'H', text);
      return;
    case 'C' + 256:  // the Linux console's cursor shape
      return;
    default:
      unknown_.push_back("\\E[" + text + final);
  }
}

void ScreenModel::privateMode(int mode, bool on, const std::string& text) {
  switch (mode) {
    case 7:
      autoWrap_ = on;
      return;
    case 25:
      cursorVisible_ = on;
      return;
    case 1049:
      // Repeating the current state must do nothing, or a second switch on would overwrite the
      // saved cursor and clear the page.
      if (on == onAlternate_) return;
      if (on) {
        saved_ = {row_, column_, style_};
        onAlternate_ = true;
        for (Glyph& glyph : alternate_) glyph = Glyph{};
      } else {
        onAlternate_ = false;
        restore();
      }
      return;
    case 1:   // cursor keys
    case 12:  // cursor blinking
      return;
    default:
      unknown_.push_back("\\E[" + text + (on ? "h" : "l"));
  }
}

void ScreenModel::rendition(const std::vector<int>& numbers) {
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    // An omitted parameter means 0, so "\E[m" resets the style.
    int n = std::max(numbers[i], 0);
    if (n == 0) {
      style_ = Style{};
    } else if (n == 1) {
      style_.bold = true;
    } else if (n == 5) {
      style_.blink = true;
    } else if (n == 7) {
      style_.reverse = true;
    } else if (n == 10) {  // the first font
    } else if (n == 22) {
      style_.bold = false;
    } else if (n == 25) {
      style_.blink = false;
    } else if (n == 27) {
      style_.reverse = false;
    } else if (n >= 30 && n <= 37) {
      style_.foreground = n - 30;
    } else if (n >= 40 && n <= 47) {
      style_.background = n - 40;
    } else if (n >= 90 && n <= 97) {
      // Bright colours follow the first eight: 94 becomes colour 12.
      style_.foreground = n - 90 + 8;
    } else if (n >= 100 && n <= 107) {
      style_.background = n - 100 + 8;
    } else if (n == 39) {
      style_.foreground = -1;
    } else if (n == 49) {
      style_.background = -1;
    } else if ((n == 38 || n == 48) && i + 2 < numbers.size() && numbers[i + 1] == 5) {
      (n == 38 ? style_.foreground : style_.background) = numbers[i + 2];
      // Skips the 5 and the colour number, which would otherwise be read as attributes: in
      // 38;5;208;1 the next one handled is the 1, bold.
      i += 2;
    } else {
      unknown_.push_back("SGR " + std::to_string(n));
    }
  }
}

void ScreenModel::control(unsigned char byte) {
  switch (byte) {
    case '\r':
      column_ = 0;
      pendingWrap_ = false;
      return;
    case '\n':
      lineFeed();
      return;
    case '\b':
      if (column_ > 0) --column_;
      pendingWrap_ = false;
      return;
    case '\a':
    case 0x0e:  // character set shifts
    case 0x0f:
      return;
    default:
      unknown_.push_back("control " + std::to_string(byte));
  }
}

void ScreenModel::lineFeed() {
  pendingWrap_ = false;
  // Away from the region's bottom row the cursor just moves down, and on the last row of the
  // screen it stays put. Neither case scrolls.
  if (row_ != bottom_) {
    if (row_ < rows_ - 1) ++row_;
    return;
  }
  ++scrolls_;
  // Rows outside the region keep their contents.
  for (int row = top_; row < bottom_; ++row) {
    for (int column = 0; column < columns_; ++column) cell(row, column) = cell(row + 1, column);
  }
  for (int column = 0; column < columns_; ++column) cell(bottom_, column) = blank();
}

void ScreenModel::put(char32_t character) {
  // The wrap left over from the last column happens now. On 80 columns the 80th glyph leaves the
  // cursor at column 79, and the 81st lands in column 0 of the next line. A cursor move in between
  // cancels it.
  if (pendingWrap_) {
    column_ = 0;
    lineFeed();
  }
  if (insert_) {
    for (int column = columns_ - 1; column > column_; --column) {
      cell(row_, column) = cell(row_, column - 1);
    }
  }
  cell(row_, column_) = Glyph{character, style_};
  if (column_ < columns_ - 1) {
    ++column_;
  } else if (autoWrap_ && lateWrap_) {
    pendingWrap_ = true;
  } else if (autoWrap_) {
    // Wrapping at once means that a glyph in the bottom right corner scrolls the region
    // immediately. Without automatic margins the cursor stays, and the next glyph overwrites the
    // last column.
    column_ = 0;
    lineFeed();
  }
}

}  // namespace quindle::testkit
