// A small program for checking the terminal layer by hand or from the
// end-to-end tests: it shows every key it reads as the PC code the program
// would get, until 'q'.
//
// Row 1: "key N: C" for a character C, or "key N: 0 S" for an extended key
//        with scan code S, N counting the keys read.
// Row 2: "pid P", so that a test can signal the probe.
// Row 3: a row of CP437 glyphs: the double frame corners and lines, the
//        blocks, the arrows 0x18 and 0x19, the section sign and single lines.
// Row 25: double lines to the bottom-right corner glyph in column 80, the
//        terminal's last cell.
#include <sys/select.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>

#include "platform/terminal.h"

namespace {

using quindle::Cell;
using quindle::cellIndex;
using quindle::KeyPress;
using quindle::Page;

void writeText(Page& page, int row, int column, const std::string& text) {
  for (char c : text) {
    if (column > quindle::kScreenColumns) break;
    page[cellIndex(row, column++)] = Cell{static_cast<std::uint8_t>(c), 7, 0};
  }
}

void writeLine(Page& page, int row, const std::string& text) {
  for (int column = 1; column <= quindle::kScreenColumns; ++column) {
    page[cellIndex(row, column)] = Cell{' ', 7, 0};
  }
  writeText(page, row, 1, text);
}

std::string describe(const KeyPress& key) {
  if (key.extended()) return "0 " + std::to_string(key.scanCode);
  return std::to_string(key.character);
}

}  // namespace

int main() {
  try {
    quindle::TerminalSession terminal;
    Page page{};
    writeLine(page, 1, "key 0: none");
    writeLine(page, 2, "pid " + std::to_string(getpid()));
    writeText(page, 3, 1, "glyphs: ");
    const std::uint8_t glyphs[] = {0xC9, 0xCD, 0xBB, 0xBA, 0xC8, 0xBC, 0xCB, 0xCA, 0xCC, 0xB9,
                                   0xDB, 0xDC, 0xDF, 0x18, 0x19, 0x15, 0xB3, 0xC4, 0xB5};
    int column = 9;
    for (std::uint8_t glyph : glyphs) page[cellIndex(3, column++)] = Cell{glyph, 14, 1};
    for (column = 1; column < quindle::kScreenColumns; ++column) {
      page[cellIndex(quindle::kScreenRows, column)] = Cell{0xCD, 15, 4};
    }
    page[cellIndex(quindle::kScreenRows, quindle::kScreenColumns)] = Cell{0xBC, 15, 4};
    quindle::CursorPlace cursor{1, 1, false};
    terminal.show(page, cursor);

    int count = 0;
    for (;;) {
      fd_set readable;
      FD_ZERO(&readable);
      FD_SET(terminal.descriptor(), &readable);
      timeval wait{0, 200000};
      select(terminal.descriptor() + 1, &readable, nullptr, nullptr, &wait);
      while (std::optional<KeyPress> key = terminal.read()) {
        if (*key == quindle::keys::character('q')) return 0;
        writeLine(page, 1, "key " + std::to_string(++count) + ": " + describe(*key));
      }
      terminal.show(page, cursor);
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "quindle_keyprobe: %s\n", error.what());
    return 1;
  }
}
