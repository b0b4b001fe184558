// quindle-mry: Quindle's memory files to and from CSV, and their listing.
#include <iostream>
#include <string>
#include <vector>

#include "mry_tool/mry_tool.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  return quindle::runMryTool(arguments, std::cin, std::cout, std::cerr);
}
