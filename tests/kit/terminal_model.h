// A model of a terminal screen, for tests that check what the program's
// output looks like on a terminal: it interprets the bytes a terminal
// receives and keeps the screen they leave. It covers the part of ECMA-48 and
// of the DEC modes that the terminal descriptions used here send, with
// automatic margins that wrap at once or only with the next glyph, insert
// mode, the alternate screen and scrolling at the bottom (counted, since the
// page must never scroll). Sequences it does not know are collected, so that
// a test sees them. The terminal tests use it, and the end-to-end and golden
// tests can use it too.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace quindle::testkit {

class ScreenModel {
 public:
  struct Style {
    int foreground = -1;  // -1: the terminal's own colour
    int background = -1;
    bool bold = false;
    bool blink = false;
    bool reverse = false;
    bool operator==(const Style&) const = default;
  };
  struct Glyph {
    char32_t character = U' ';
    Style style;
    bool operator==(const Glyph&) const = default;
  };

  // A screen of `rows` x `columns` with something else on it already (see
  // scribble()). `autoMargins`: a glyph in the last column wraps to the next
  // line; `lateWrap`: only when the next glyph comes.
  ScreenModel(int rows, int columns, bool autoMargins, bool lateWrap);

  // Something else on the screen: what the page must all cover.
  void scribble();

  // The terminal's new size: what fits of both screens stays, the scrolling
  // region becomes the whole screen and the cursor is kept on it.
  void resize(int rows, int columns);

  // Interprets `bytes`; an incomplete sequence or character at the end is
  // kept until the rest of it comes.
  void feed(const std::string& bytes);

  // The glyph at 0-based `row` and `column` of the screen shown now.
  const Glyph& at(int row, int column) const {
    return cellsOf()[static_cast<std::size_t>(row * columns_ + column)];
  }
  int rows() const { return rows_; }
  int columns() const { return columns_; }
  int scrolls() const { return scrolls_; }
  int cursorRow() const { return row_; }
  int cursorColumn() const { return column_; }
  bool cursorVisible() const { return cursorVisible_; }
  const Style& rendition() const { return style_; }
  const std::vector<std::string>& unknown() const { return unknown_; }

 private:
  std::vector<Glyph>& cells() { return onAlternate_ ? alternate_ : main_; }
  const std::vector<Glyph>& cellsOf() const { return onAlternate_ ? alternate_ : main_; }
  Glyph& cell(int row, int column) {
    return cells()[static_cast<std::size_t>(row * columns_ + column)];
  }
  Glyph blank() const { return Glyph{U' ', Style{-1, style_.background}}; }

  std::size_t step(std::size_t at);
  std::size_t escape(std::size_t at);
  void restore();
  void csi(const std::string& text, char final);
  void privateMode(int mode, bool on, const std::string& text);
  void rendition(const std::vector<int>& numbers);
  void control(unsigned char byte);
  void lineFeed();
  void put(char32_t character);

  struct Saved {
    int row = 0;
    int column = 0;
    Style style;
  };

  int rows_;
  int columns_;
  bool autoWrap_;
  bool lateWrap_;
  std::vector<Glyph> main_;
  std::vector<Glyph> alternate_;
  bool onAlternate_ = false;
  int row_ = 0;
  int column_ = 0;
  bool pendingWrap_ = false;
  bool insert_ = false;
  bool cursorVisible_ = true;
  int top_ = 0;
  int bottom_ = 0;
  Style style_;
  Saved saved_;
  int scrolls_ = 0;
  std::string pending_;
  std::vector<std::string> unknown_;
};

}  // namespace quindle::testkit
