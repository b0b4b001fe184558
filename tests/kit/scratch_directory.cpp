/*
 * Creates a uniquely named directory under the system's temporary path, reads and writes whole
 * files in it, and deletes the tree with the object.
 */
#include "kit/scratch_directory.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace quindle::testkit {

ScratchDirectory::ScratchDirectory() {
  // mkdtemp() replaces the six X's in place, so it needs a writable buffer ending in them.
  std::string pattern = (std::filesystem::temp_directory_path() / "quindle-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr)
    throw std::runtime_error("cannot make a scratch directory");
  path_ = pattern;
}

ScratchDirectory::~ScratchDirectory() {
  // With an error_code, a failed removal is reported rather than thrown out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void ScratchDirectory::write(const std::string& name, const std::string& contents) const {
  std::ofstream out(file(name), std::ios::binary | std::ios::trunc);
  out << contents;
}

std::string ScratchDirectory::read(const std::string& name) const {
  std::ifstream in(file(name), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

long idOfNoProcess() {
  std::ifstream in("/proc/sys/kernel/pid_max");
  long limit = 0;
  in >> limit;
  // A file that cannot be opened or parsed leaves 0 here, which selects the fallback.
  return limit > 0 ? limit : 4194304;
}

}  // namespace quindle::testkit
