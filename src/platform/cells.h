// The text screen as the program draws it: 25 rows of 80 cells, each a code
// page 437 byte with a PC colour pair. Rows and columns count from 1.
#pragma once

#include <array>
#include <cstdint>

namespace quindle {

constexpr int kScreenRows = 25;
constexpr int kScreenColumns = 80;

// Foreground 0-15 are the PC text colours; 16-31 show colour - 16 blinking.
// Background is 0-15.
struct Cell {
  std::uint8_t glyph = ' ';
  std::uint8_t foreground = 7;
  std::uint8_t background = 0;
  bool operator==(const Cell&) const = default;
};

using Page = std::array<Cell, kScreenRows * kScreenColumns>;

inline int cellIndex(int row, int column) {
  return (row - 1) * kScreenColumns + (column - 1);
}

// Where the terminal's cursor stands and whether it is shown.
struct CursorPlace {
  int row = 1;
  int column = 1;
  bool visible = false;
  bool operator==(const CursorPlace&) const = default;
};

}  // namespace quindle
