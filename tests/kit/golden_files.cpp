/*
 * Reads files byte for byte and renders a screen page as UTF-8 text, trailing blanks included, so
 * that the two can be compared as plain strings.
 */
#include "kit/golden_files.h"

#include <fstream>
#include <sstream>

#include "platform/cp437.h"

namespace quindle::testkit {

std::string fileContents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string pageAsText(const Page& page) {
  std::string text;
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      text += utf8(cp437ToUnicode(page[cellIndex(row, column)].glyph));
    }
    text += '\n';
  }
  return text;
}

}  // namespace quindle::testkit
