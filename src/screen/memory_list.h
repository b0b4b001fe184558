// The memory channel list panel.
//
// The normal display mode shows one half of the 110 entries (indices 0-54 or
// 55-109) as record images in three columns; PgUp switches halves. The
// full-list display mode shows all entries as short forms in five columns.
// The entry (or, for a split channel, both halves) of the transceiver's
// current memory channel is highlighted.
#pragma once

namespace quindle {

struct Program;

constexpr int kMemoryListHalfEntries = 55;

struct MemoryListState {
  int half = 0;  // normal display mode: 0 shows indices 0-54, 1 shows 55-109
  // The current memory channel as last read as 00-99 from the transceiver
  // state; a garbled channel leaves the highlight where this says.
  int lastGoodChannel = 0;
};

// The index of the first entry the normal display mode shows: 0 or 55.
int firstShownMemoryIndex(const Program& program);
// True when the panel shows the entry of `index` in the current display mode.
bool memoryIndexShown(const Program& program, int index);
// The transceiver's current memory channel 0-99; when the transceiver state
// holds no two-digit channel, the last one that it did hold.
int currentMemoryChannel(Program& program);

// Sets the ScreenCursor to the entry's place in the current display mode and
// positions there with the cursor hidden. False, and nothing moved, for an
// index that has no place on screen now (outside 0-109, or in the normal
// display mode outside the half shown).
bool locateMemoryEntry(Program& program, int index);
// Writes the entry's text for the current display mode (record image, or
// short form in the full-list display mode) at the current position in the
// current colours.
void drawMemoryListEntry(Program& program, int index);
// Normal display mode: the half shown, then the current channel's highlight
// when it is in that half. Stops the one-second clock timer. In the full-list
// display mode it draws the full list instead.
void drawMemoryList(Program& program);
// Full-list display mode: all 110 entries and the current channel's
// highlight.
void drawFullMemoryList(Program& program);
// PgUp: shows the other half, rebuilt off-screen. Nothing in the full-list
// display mode.
void toggleMemoryListHalf(Program& program);
// Moves the highlight from channel `previousChannel` to `newChannel` (0-99),
// drawing each only where it is on screen, from the stored entry texts. A
// channel outside 0-99 is not drawn.
void moveMemoryHighlight(Program& program, int previousChannel, int newChannel);

}  // namespace quindle
