/*
 * Decides from the scan table and the memory table, without asking the radio, whether a scan would
 * ever come to a wait. scanMayStart asks scanReachesAWait, for which one unlocked group with a
 * channel not locked out, or one unlocked range whose end frequencies differ, is enough. Failing
 * that, it shows a refusal, waits for a key and erases the message.
 */
#include "scan/scan_start.h"

#include "memfiles/memory_table.h"
#include "program/program.h"
#include "scanfiles/scan_table.h"
#include "views/messages.h"

namespace quindle {
namespace {

constexpr const char* kRefusal = "Nothing to scan";

}  // namespace

bool channelLockedOut(const MemoryTable& memory, int channel) {
  const int index = memoryIndexOf(channel);
  return index < 0 || entryAt(memory, index).lockedOut;
}

// An empty channel counts as 0 Hz, so a range between two empty channels has equal ends and no
// step.
long storedFrequency(const MemoryTable& memory, int channel) {
  return entryAt(memory, memoryIndexOf(channel)).frequencyHertz.value_or(0);
}

bool groupReachesADwell(const ScanEntry& group, const MemoryTable& memory) {
  const int first = group.begin();
  const int last = group.end();
  const int direction = first < last ? 1 : -1;
  // Both ends are included: 3 to 5 tries 3, 4, 5 and 5 to 3 tries 5, 4, 3. The end test comes
  // before the step, so with equal ends one channel is tried and the direction does not matter.
  for (int channel = first;; channel += direction) {
    if (!channelLockedOut(memory, channel)) return true;
    if (channel == last) return false;
  }
}

bool rangeReachesAStep(const ScanEntry& range, const MemoryTable& memory) {
  return storedFrequency(memory, range.begin()) != storedFrequency(memory, range.end());
}

bool scanReachesAWait(const ScanTable& table, const MemoryTable& memory, ScanKind kind) {
  const bool groups = kind != ScanKind::ranges;
  const bool ranges = kind != ScanKind::groups;
  for (int k = 0; k < kScanEntries; ++k) {
    const std::size_t i = static_cast<std::size_t>(k);
    if (groups && table.groups[i].unlocked() && groupReachesADwell(table.groups[i], memory)) {
      return true;
    }
    if (ranges && table.ranges[i].unlocked() && rangeReachesAStep(table.ranges[i], memory)) {
      return true;
    }
  }
  return false;
}

bool scanMayStart(Program& program, ScanKind kind) {
  if (scanReachesAWait(program.scanTable, program.memory, kind)) return true;
  Screen& screen = program.screen;
  useAccentColours(screen);
  beep(program, 3);
  if (normalDisplay(screen)) {
    // Below the prompt on row 21, where the entry shows its refusals.
    showMessageAndKeyPrompt(screen, kRefusal);
    program.events.waitForKey();
    clearMessageRows(screen);
  } else {
    showBottomLine(screen, std::string(kRefusal) + ".  Press any key to continue.");
    program.events.waitForKey();
    clearBottomLine(screen);
  }
  return false;
}

}  // namespace quindle
