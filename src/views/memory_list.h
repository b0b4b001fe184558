// The memory channel list panel.
//
// The normal display mode shows one half of the 110 entries (indices 0-54 or
// 55-109) as 17-character texts in three columns; PgUp switches halves. The
// full-list display mode shows all entries as short forms in five columns.
// The entry (or, for a split channel, both halves) of the transceiver's
// current memory channel is highlighted.
#pragma once

#include <string>

namespace quindle {

struct Screen;
struct MemoryEntry;
struct MemoryTable;
struct RigStatus;

constexpr int kMemoryListHalfEntries = 55;

// The texts of the entry at memory index `index`, from its values, or from
// its record as it stands when that does not read as an entry.
// The normal display mode's 17 characters: channel, kind letter, lock mark,
// frequency MM.KKK.HH, a blank, mode name.
std::string memoryEntryText(int index, const MemoryEntry& entry);
// The full-list display mode's 15 characters: channel, lock mark,
// frequency, "." for a transmit half (else a blank), two letters of the mode.
std::string memoryShortForm(int index, const MemoryEntry& entry);

struct MemoryListState {
  int half = 0;  // normal display mode: 0 shows indices 0-54, 1 shows 55-109
  // The current memory channel as last read as 00-99 from the transceiver
  // state; a garbled channel leaves the highlight where this says.
  int lastGoodChannel = 0;
};

// What the memory list is drawn from and onto.
struct MemoryListView {
  Screen& screen;
  const MemoryTable& table;
  MemoryListState& state;
  const RigStatus& rig;
};

// The index of the first entry the normal display mode shows: 0 or 55.
int firstShownMemoryIndex(const MemoryListState& state);
// True when the panel shows the entry of `index` in the current display mode.
bool memoryIndexShown(const Screen& screen, const MemoryListState& state, int index);
// The transceiver's current memory channel 0-99; when the transceiver state
// holds no two-digit channel, the last one that it did hold.
int currentMemoryChannel(MemoryListState& state, const RigStatus& rig);

// Sets the ScreenCursor to the entry's place in the current display mode and
// positions there with the cursor hidden. False, and nothing moved, for an
// index that has no place on screen now (outside 0-109, or in the normal
// display mode outside the half shown).
bool locateMemoryEntry(Screen& screen, const MemoryListState& state, int index);
// Writes the entry's text for the current display mode (its 17 characters,
// or its short form in the full-list display mode) at the current position
// in the current colours.
void drawMemoryListEntry(Screen& screen, const MemoryTable& table, int index);
// Normal display mode: the half shown, then the current channel's highlight
// when it is in that half. In the full-list display mode it draws the full
// list instead. The caller stops the one-second clock update, which stays
// stopped until the next menu operation starts it.
void drawMemoryList(MemoryListView list);
// Full-list display mode: all 110 entries and the current channel's
// highlight.
void drawFullMemoryList(MemoryListView list);
// PgUp: shows the other half, rebuilt off-screen. Nothing in the full-list
// display mode.
void toggleMemoryListHalf(MemoryListView list);
// Moves the highlight from channel `previousChannel` to `newChannel` (0-99),
// drawing each only where it is on screen, from the stored entry texts. A
// channel outside 0-99 is not drawn.
void moveMemoryHighlight(MemoryListView list, int previousChannel, int newChannel);
// Redraws one entry in its colours (highlighted when it is the current
// channel's); for a receive half also the transmit half below it.
void redrawMemoryEntry(MemoryListView list, int index);

}  // namespace quindle
