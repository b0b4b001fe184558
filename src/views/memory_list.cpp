/*
 * Finds the screen place of each memory entry and writes its text there, in either display mode.
 * Positions come from placeOf, which turns a memory index into a row and column or refuses an
 * index that is not on screen. A view is passed by value but holds references, so a change to the
 * list's state outlasts the call. An entry is highlighted by setting the accent colours and
 * reverseHighlight before its text is written; both are put back afterwards.
 */
#include "views/memory_list.h"

#include <iterator>
#include <string>

#include "link/rig_status.h"
#include "memfiles/memory_table.h"
#include "screen/screen.h"

namespace quindle {
namespace {

// The entry at firstIndex stands on firstRow, and the entries after it go down the same column
// until the index where another column starts.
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

// The column tables run from the highest first index down, so the first match is the right column.
// Full list, index 40: the column starting at 38 gives row 1 + 40 - 38 = 3, column 33. Normal
// mode, second half, index 70: position 70 - 55 = 15 falls in the column starting at 11, giving
// row 6, column 45. On false, place is left untouched.
bool placeOf(const Screen& screen, const MemoryListState& state, int index, Place& place) {
  if (index < 0 || index >= kMemoryEntries) return false;
  int position = index;
  const ListColumn* first = kFullListColumns;
  const ListColumn* last = std::end(kFullListColumns);
  if (screen.displayMode != DisplayMode::fullList) {
    position = index - firstShownMemoryIndex(state);
    if (position < 0 || position >= kMemoryListHalfEntries) return false;
    first = kHalfListColumns;
    last = std::end(kHalfListColumns);
  }
  for (const ListColumn* c = first; c != last; ++c) {
    if (c->firstIndex <= position) {
      place = Place{c->firstRow + position - c->firstIndex, c->column};
      return true;
    }
  }
  return false;
}

void drawEntryIfShown(MemoryListView list, int index) {
  if (locateMemoryEntry(list.screen, list.state, index)) {
    drawMemoryListEntry(list.screen, list.table, index);
  }
}

// The entry of a channel, both halves for a split channel.
void drawChannelEntries(MemoryListView list, int channel) {
  drawEntryIfShown(list, memoryIndexOf(channel));
  if (isSplitChannel(channel)) drawEntryIfShown(list, memoryIndexOf(channel, true));
}

bool channelShown(MemoryListView list, int channel) {
  return memoryIndexShown(list.screen, list.state, memoryIndexOf(channel));
}

// The entry's text for the current display mode.
std::string shownText(const Screen& screen, const MemoryTable& table, int index) {
  const MemoryEntry& entry = entryAt(table, index);
  return screen.displayMode == DisplayMode::fullList ? memoryShortForm(index, entry)
                                                     : memoryEntryText(index, entry);
}

}  // namespace

std::string memoryEntryText(int index, const MemoryEntry& entry) {
  const MemoryRecordFields f = fieldsOf(index, entry);
  return f.channel + f.kind + f.lockMark + f.frequency + " " + f.mode;
}

// Of the kind letter only 't' leaves a trace here, as the dot. A mode shorter than two letters is
// taken whole.
std::string memoryShortForm(int index, const MemoryEntry& entry) {
  const MemoryRecordFields f = fieldsOf(index, entry);
  return f.channel + f.lockMark + f.frequency + (f.kind == 't' ? "." : " ") + f.mode.substr(0, 2);
}

int firstShownMemoryIndex(const MemoryListState& state) {
  return state.half == 0 ? 0 : kMemoryListHalfEntries;
}

bool memoryIndexShown(const Screen& screen, const MemoryListState& state, int index) {
  Place place{};
  return placeOf(screen, state, index, place);
}

// Reading the channel also updates the state: after 42, a reading of -1 or 100 still gives 42.
int currentMemoryChannel(MemoryListState& state, const RigStatus& rig) {
  // A channel outside the table leaves the highlight where it was.
  if (rig.memoryChannel >= 0 && rig.memoryChannel <= 99) state.lastGoodChannel = rig.memoryChannel;
  return state.lastGoodChannel;
}

bool locateMemoryEntry(Screen& screen, const MemoryListState& state, int index) {
  Place place{};
  if (!placeOf(screen, state, index, place)) return false;
  moveTo(screen, place.row, place.column);
  return true;
}

void drawMemoryListEntry(Screen& screen, const MemoryTable& table, int index) {
  if (index < 0 || index >= kMemoryEntries) return;
  writeText(screen, shownText(screen, table, index));
}

void drawMemoryList(MemoryListView list) {
  useNormalColours(list.screen);
  if (list.screen.displayMode == DisplayMode::fullList) {
    drawFullMemoryList(list);
    return;
  }
  const int first = firstShownMemoryIndex(list.state);
  for (int index = first; index < first + kMemoryListHalfEntries; ++index) {
    drawEntryIfShown(list, index);
  }
  // The highlight comes second because the loop has drawn the current entry in normal colours with
  // the others.
  const int current = memoryIndexOf(currentMemoryChannel(list.state, list.rig));
  if (memoryIndexShown(list.screen, list.state, current)) redrawMemoryEntry(list, current);
}

// The first pass writes in whatever colours are current, so callers set the normal ones
// beforehand.
void drawFullMemoryList(MemoryListView list) {
  for (int index = 0; index < kMemoryEntries; ++index) drawEntryIfShown(list, index);
  redrawMemoryEntry(list, memoryIndexOf(currentMemoryChannel(list.state, list.rig)));
}

void toggleMemoryListHalf(MemoryListView list) {
  if (list.screen.displayMode == DisplayMode::fullList) return;
  // Switched before drawing, since the drawing reads the half from the state.
  list.state.half = list.state.half == 0 ? 1 : 0;
  Screen& screen = list.screen;
  beginOffscreenUpdate(screen);
  useNormalColours(screen);
  drawMemoryList(list);
  endOffscreenUpdate(screen);
}

void moveMemoryHighlight(MemoryListView list, int previousChannel, int newChannel) {
  Screen& screen = list.screen;
  // The old channel is drawn before the new one, so the highlight survives when both are the same.
  if (channelShown(list, previousChannel)) {
    useNormalColours(screen);
    drawChannelEntries(list, previousChannel);
  }
  if (channelShown(list, newChannel)) {
    screen.reverseHighlight = true;
    useAccentColours(screen);
    drawChannelEntries(list, newChannel);
  }
  screen.reverseHighlight = false;
  useNormalColours(screen);
}

void redrawMemoryEntry(MemoryListView list, int index) {
  if (index < 0 || index >= kMemoryEntries) return;
  Screen& screen = list.screen;
  const int current = currentMemoryChannel(list.state, list.rig);
  // A receive half brings its transmit half along; a transmit half is drawn
  // alone, since the entry after it belongs to the next channel.
  const int last =
      isSplitChannel(channelOfIndex(index)) && !isTransmitHalf(index) ? index + 1 : index;
  for (int i = index; i <= last; ++i) {
    // Compared by channel, not by index, so both halves of a split channel are highlighted
    // together.
    screen.reverseHighlight = channelOfIndex(i) == current;
    if (screen.reverseHighlight) {
      useAccentColours(screen);
    } else {
      useNormalColours(screen);
    }
    // Without a place the text would land wherever the last write ended, so the entry is skipped;
    // the reset after the loop still runs.
    if (!locateMemoryEntry(screen, list.state, i)) continue;
    writeText(screen, shownText(screen, list.table, i));
  }
  screen.reverseHighlight = false;
  useNormalColours(screen);
}

}  // namespace quindle
