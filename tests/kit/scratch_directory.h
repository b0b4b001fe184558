// A temporary directory for one test, removed with everything in it.
#pragma once

#include <string>

namespace quindle::testkit {

class ScratchDirectory {
 public:
  ScratchDirectory();
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  // Writes `contents` to `name` in the directory, exactly as given.
  void write(const std::string& name, const std::string& contents) const;
  std::string read(const std::string& name) const;

 private:
  std::string path_;
};

// A process id that no process has (the system's limit, one above the
// largest id it hands out): the writer of a temporary that is gone.
long idOfNoProcess();

}  // namespace quindle::testkit
