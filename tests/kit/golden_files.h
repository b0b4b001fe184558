// Reading fixtures and pages as text, for the tests that hold the program's
// output against files kept in tests/golden.
#pragma once

#include <string>

#include "platform/cells.h"

namespace quindle::testkit {

// The whole content of the file at `path`; empty when it cannot be read.
std::string fileContents(const std::string& path);
// A page as text: its glyphs as Unicode, one line a row.
std::string pageAsText(const Page& page);

}  // namespace quindle::testkit
