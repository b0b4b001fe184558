// quindle-mry: Quindle's memory files to and from CSV, and their listing.
#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "mry_tool/mry_tool.h"

int main(int argc, char** argv) {
  // A write past a file-size limit or into a closed pipe fails with EFBIG or
  // EPIPE and is reported as a failed write, instead of ending the tool with
  // its temporary file left behind.
  std::signal(SIGXFSZ, SIG_IGN);
  std::signal(SIGPIPE, SIG_IGN);
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  return quindle::runMryTool(arguments, std::cin, std::cout, std::cerr);
}
