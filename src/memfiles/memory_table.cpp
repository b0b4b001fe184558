#include "memfiles/memory_table.h"

#include "core/program.h"
#include "platform/files.h"

namespace quindle {

MemoryEntry entryFromRecord(const std::string& record) {
  std::string r = record;
  r.resize(kMemoryRecordLength, ' ');
  MemoryEntry entry;
  entry.recordImage = r.substr(0, 3) + r.substr(3, 1) + r.substr(4, 9) + " " + r.substr(14, 3);
  entry.shortForm = r.substr(0, 2) + r.substr(3, 1) + r.substr(4, 9) + (r[2] == 't' ? "." : " ") +
                    r.substr(14, 2);
  return entry;
}

bool loadMemoryTable(Program& program) {
  RecordFile file;
  if (!file.openForReading(pathInWorkingDirectory(program, program.core.memoryFileName),
                           kMemoryRecordLength)) {
    return false;
  }
  for (int index = 0; index < kMemoryEntries; ++index) {
    std::optional<std::string> record = file.readRecord(index + 1);
    if (!record) return false;
    program.memory.entries[static_cast<std::size_t>(index)] = entryFromRecord(*record);
  }
  return true;
}

}  // namespace quindle
