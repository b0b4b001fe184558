// What the check of one CSV row found, shared by both import formats.
//
// A broken row holds text no such file holds (a field that is not a number,
// an unknown Duplex, a row of the wrong width, a quote left open): the file
// is broken and is refused. An unusable row is well formed but names what the
// TS-440S cannot hold (a 2 m frequency, a mode it lacks, a duplex a channel
// cannot do): another radio's channel, which an import may leave out instead.
#pragma once

#include <string>
#include <vector>

#include "mry_tool/memory_csv.h"

namespace quindle {

class RowVerdict {
 public:
  void broken(const std::string& reason) {
    if (first_.empty()) first_ = reason;
    if (broken_.empty()) broken_ = reason;
  }
  void unusable(const std::string& reason) {
    if (first_.empty()) first_ = reason;
  }

  bool fine() const { return first_.empty(); }

  // Whether the row on `line` is to be imported. When it is not, its reason
  // goes to `problems`, or to `skipped` when that is given and the row is
  // only unusable. Without `skipped` the reason is the first the checks
  // found, so a file is refused as it always was; with it a broken row is
  // refused for what broke it, even after an unusable finding.
  bool admit(int line, std::vector<MemoryProblem>& problems,
             std::vector<MemoryProblem>* skipped) const {
    if (fine()) return true;
    if (skipped == nullptr) {
      problems.push_back(MemoryProblem{line, first_});
    } else if (!broken_.empty()) {
      problems.push_back(MemoryProblem{line, broken_});
    } else {
      skipped->push_back(MemoryProblem{line, first_});
    }
    return false;
  }

 private:
  std::string first_;
  std::string broken_;
};

}  // namespace quindle
