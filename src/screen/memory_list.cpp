/*
 * Places and draws the entries of the memory list. placeOf turns an index into a row and column
 * for the current display mode, and both the visibility tests and the drawing rest on it.
 * drawMemoryListEntry writes at the current position, so locateMemoryEntry has to come first, as
 * in drawEntryIfShown, with the colours already selected. The lists are drawn plain, then the
 * current channel is redrawn on top.
 */
#include "screen/memory_list.h"

#include <iterator>
#include <string>

#include "core/program.h"
#include "memfiles/memory_table.h"

namespace quindle {
namespace {

// A run of entries going down one column: firstIndex lands on firstRow, and the run ends where the
// next higher firstIndex begins. The tables must stay in descending order and end with 0, or the
// search picks a wrong column or finds none.
struct ListColumn {
  int firstIndex;
  int column;
  int firstRow;
};

// Full-list display mode, searched from the top for the first column whose
// first index is not above the index.
constexpr ListColumn kFullListColumns[] = {
    {86, 65, 1}, {62, 49, 1}, {38, 33, 1}, {14, 17, 1}, {0, 1, 11},
};

// Normal display mode, by position within the half shown.
constexpr ListColumn kHalfListColumns[] = {
    {33, 63, 2},
    {11, 45, 2},
    {0, 27, 13},
};

struct Place {
  int row;
  int column;
};

bool placeOf(const Program& program, int index, Place& place) {
  if (index < 0 || index >= kMemoryEntries) return false;
  int position = index;
  const ListColumn* first = kFullListColumns;
  const ListColumn* last = std::end(kFullListColumns);
  if (program.screen.displayMode != 1) {
    position = index - firstShownMemoryIndex(program);
    if (position < 0 || position >= kMemoryListHalfEntries) return false;
    first = kHalfListColumns;
    last = std::end(kHalfListColumns);
  }
  for (const ListColumn* c = first; c != last; ++c) {
    if (c->firstIndex <= position) {
      // Index 40 in the full list matches {38, 33, 1}: row 1 + 40 - 38 = 3, column 33. With the
      // second half shown, index 70 is position 15 and matches {11, 45, 2}: row 6, column 45.
      place = Place{c->firstRow + position - c->firstIndex, c->column};
      return true;
    }
  }
  return false;
}

void drawEntryIfShown(Program& program, int index) {
  if (locateMemoryEntry(program, index)) drawMemoryListEntry(program, index);
}

// The entry of a channel, both halves for a split channel.
void drawChannelEntries(Program& program, int channel) {
  drawEntryIfShown(program, memoryIndexOf(channel));
  if (channel >= kFirstSplitChannel) drawEntryIfShown(program, memoryIndexOf(channel, true));
}

bool channelShown(const Program& program, int channel) {
  return memoryIndexShown(program, memoryIndexOf(channel));
}

}  // namespace

int firstShownMemoryIndex(const Program& program) {
  return program.memoryList.half == 0 ? 0 : kMemoryListHalfEntries;
}

bool memoryIndexShown(const Program& program, int index) {
  Place place{};
  return placeOf(program, index, place);
}

int currentMemoryChannel(Program& program) {
  const std::string& text = program.rig.memoryChannel;
  // Both characters must be digits before lastGoodChannel changes: "07" stores 7, while an empty
  // or garbled text returns the earlier channel.
  if (text.size() == 2 && text[0] >= '0' && text[0] <= '9' && text[1] >= '0' && text[1] <= '9') {
    program.memoryList.lastGoodChannel = (text[0] - '0') * 10 + (text[1] - '0');
  }
  return program.memoryList.lastGoodChannel;
}

bool locateMemoryEntry(Program& program, int index) {
  Place place{};
  if (!placeOf(program, index, place)) return false;
  moveTo(program.screen, place.row, place.column);
  return true;
}

void drawMemoryListEntry(Program& program, int index) {
  if (index < 0 || index >= kMemoryEntries) return;
  const MemoryEntry& entry = program.memory.entries[static_cast<std::size_t>(index)];
  const bool full = program.screen.displayMode == 1;
  // An entry never filled (no memory file loaded) shows as blanks.
  std::string text = full ? entry.shortForm : entry.recordImage;
  // The fixed width lets a shorter text blank out what its cells held before, and cuts off a
  // longer one.
  text.resize(static_cast<std::size_t>(full ? kMemoryShortFormLength : kMemoryRecordLength), ' ');
  writeText(program.screen, text);
}

void drawMemoryList(Program& program) {
  if (program.screen.displayMode == 1) {
    useNormalColours(program.screen);
    drawFullMemoryList(program);
    return;
  }
  program.events.stopTimer();
  useNormalColours(program.screen);
  const int first = firstShownMemoryIndex(program);
  for (int index = first; index < first + kMemoryListHalfEntries; ++index) {
    drawEntryIfShown(program, index);
  }
  const int current = memoryIndexOf(currentMemoryChannel(program));
  // This must follow the loop, which would otherwise overwrite the highlight with plain text.
  if (memoryIndexShown(program, current)) redrawMemoryEntry(program, current);
}

void drawFullMemoryList(Program& program) {
  for (int index = 0; index < kMemoryEntries; ++index) drawEntryIfShown(program, index);
  redrawMemoryEntry(program, memoryIndexOf(currentMemoryChannel(program)));
}

void toggleMemoryListHalf(Program& program) {
  if (program.screen.displayMode == 1) return;
  program.memoryList.half = program.memoryList.half == 0 ? 1 : 0;
  Screen& screen = program.screen;
  // The page copy made here keeps the panels around the list, since only the list is drawn again.
  beginOffscreenUpdate(screen);
  useNormalColours(screen);
  drawMemoryList(program);
  endOffscreenUpdate(screen);
}

void moveMemoryHighlight(Program& program, int previousChannel, int newChannel) {
  Screen& screen = program.screen;
  // The old channel goes first, so the highlight survives when both channels are the same.
  if (channelShown(program, previousChannel)) {
    useNormalColours(screen);
    drawChannelEntries(program, previousChannel);
  }
  if (channelShown(program, newChannel)) {
    // Set before useAccentColours, which reads it for display type 1.
    screen.reverseHighlight = 1;
    useAccentColours(screen);
    drawChannelEntries(program, newChannel);
  }
  screen.reverseHighlight = 0;
  useNormalColours(screen);
}

}  // namespace quindle
