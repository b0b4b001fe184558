// The built-in menu table: every pop-up menu with its title and items, and the
// longest answer each kind of entry takes.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace quindle {

// A hot key of "##" marks an item answered by typing a number (a memory
// channel or a frequency step); it gets no function key and no row-25 label.
struct MenuItem {
  std::string_view label;
  std::string_view hotKey;
};

constexpr int kMaxMenuItems = 7;

struct MenuDef {
  std::int16_t itemCount;
  std::string_view title;
  std::array<MenuItem, kMaxMenuItems> items;
};

// The menus of the table, in table order.
enum class MenuId {
  sourceSelection,
  sourceFrequency,
  sourceMode,
  incrementTune,
  sourceCopy,
  memoryFiles,
  scan,
};

constexpr int kMenuCount = 7;

extern const std::array<MenuDef, kMenuCount> kMenuTable;

const MenuDef& menuDef(MenuId id);

// The choices of the prompts that follow a menu, shown on row 25 and typed
// by F1, F2, ... while the prompt waits: the modes of Mode's second question
// and the sources of Copy's.
extern const std::array<MenuItem, 6> kModeChoices;
extern const std::array<MenuItem, 3> kSourceChoices;

// What an entry reads; the numbers are the kinds' places in the table below.
enum class EntryKind {
  channel = 0,          // a memory channel number, two digits
  hotKey = 1,           // one hot-key letter
  suffixedChannel = 2,  // a memory channel with receive/transmit suffix
  hotKeyOrChannel = 3,  // a hot key or a memory channel (with suffix)
  frequency = 4,        // a frequency in MHz, or in kHz with "K"
  frequencyStep = 5,    // a frequency step, or a hot key
  fileName = 6,         // a memory-file base name
};

// The longest answer of each entry kind, in kind order.
constexpr std::array<int, 7> kEntryMaxLengths = {2, 1, 3, 3, 9, 6, 8};

inline int entryMaxLength(EntryKind kind) {
  return kEntryMaxLengths[static_cast<std::size_t>(kind)];
}

}  // namespace quindle
