// What the CSV tests of quindle-mry share: a CSV text imported into a memory
// file image, and a table of texts that must be refused with their reason.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "memfiles/memory_table.h"
#include "mry_tool/memory_csv.h"

namespace quindle::csvchecks {

// The memory file a CSV text imports to, or the first problem as
// "line N: reason". With `skipped` the rows the set cannot hold are left out
// and listed there.
inline std::string imported(const std::string& csv, std::vector<std::string>* notes = nullptr,
                            std::vector<MemoryProblem>* skipped = nullptr) {
  MemoryTable table;
  std::vector<MemoryProblem> problems;
  if (!memoryTableFromCsv(csv, table, problems, notes, skipped)) {
    return "line " + std::to_string(problems.at(0).number) + ": " + problems.at(0).reason;
  }
  return memoryFileContents(table);
}

struct Refused {
  std::string csv;
  const char* problem;  // "line N: " and the start of the reason
};

// Each text is refused, its first problem starting as the case says.
template <std::size_t N>
void expectRefused(const Refused (&cases)[N]) {
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.csv);
    const std::string problem = imported(c.csv);
    EXPECT_EQ(problem.substr(0, std::string(c.problem).size()), c.problem) << problem;
  }
}

}  // namespace quindle::csvchecks
