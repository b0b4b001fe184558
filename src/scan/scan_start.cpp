/*
 * Turns away a scan that could not be stopped once it ran. The question goes from the chosen kind
 * of scan to its unlocked entries, and from each of these to the memory table: a group is walked
 * channel by channel, a range is judged by its two ends alone. The first entry that passes settles
 * the matter, and only a refusal touches the screen, the speaker or the keyboard.
 */
#include "scan/scan_start.h"

#include "memfiles/memory_table.h"
#include "platform/decimal_text.h"
#include "program/program.h"
#include "scanfiles/scan_table.h"
#include "views/messages.h"

namespace quindle {
namespace {

constexpr const char* kUnlocked = "U";  // the only lock field that is scanned
constexpr const char* kRefusal = "Nothing to scan";

bool unlocked(const ScanEntry& entry) {
  return entry.lock == kUnlocked;
}

}  // namespace

bool channelLockedOut(const MemoryTable& memory, int channel) {
  const int index = memoryIndexOf(channel);
  return index < 0 || entryAt(memory, index).lockedOut;
}

long storedFrequency(const MemoryTable& memory, int channel) {
  // A channel that stores no frequency reads as 0, so a range between two such channels has equal
  // ends and no step.
  return entryAt(memory, memoryIndexOf(channel)).frequencyHertz.value_or(0);
}

bool groupReachesADwell(const ScanEntry& group, const MemoryTable& memory) {
  const int first = numericValue(group.begin);
  const int last = numericValue(group.end);
  const int direction = first < last ? 1 : -1;
  for (int channel = first;; channel += direction) {
    if (!channelLockedOut(memory, channel)) return true;
    // Tested after the lock mark, so the last channel is looked at too and a one-channel group
    // ends before any step is taken. With 10-12 locked out, 12 down to 9 passes at 9, while 10 up
    // to 12 fails at 12.
    if (channel == last) return false;
  }
}

bool rangeReachesAStep(const ScanEntry& range, const MemoryTable& memory) {
  return storedFrequency(memory, numericValue(range.begin)) !=
         storedFrequency(memory, numericValue(range.end));
}

bool scanReachesAWait(const ScanTable& table, const MemoryTable& memory, ScanKind kind) {
  // Each flag is cleared only by the opposite kind, so ScanKind::both leaves the two of them set.
  const bool groups = kind != ScanKind::ranges;
  const bool ranges = kind != ScanKind::groups;
  for (int k = 0; k < kScanEntries; ++k) {
    const std::size_t i = static_cast<std::size_t>(k);
    if (groups && unlocked(table.groups[i]) && groupReachesADwell(table.groups[i], memory)) {
      return true;
    }
    if (ranges && unlocked(table.ranges[i]) && rangeReachesAStep(table.ranges[i], memory)) {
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
