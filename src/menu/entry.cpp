#include "menu/entry.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "menu/entry_checks.h"
#include "menu/menu.h"
#include "platform/ascii_text.h"
#include "platform/console.h"
#include "platform/events.h"
#include "screen/screen.h"
#include "views/layout.h"

namespace quindle {
namespace {

using namespace layout;

// Whether typing a hot key ends the entry at once: in every kind but the
// frequency and the file name. The plain channel kinds refuse the hot key
// itself and end with what was typed before it.
bool hotKeysEnd(EntryKind kind) {
  return kind != EntryKind::frequency && kind != EntryKind::fileName;
}

// The widgets' way of reaching the operator.
struct EntryIo {
  Screen& screen;
  EventHub& events;
  Console& console;
  void beep(int count) {
    for (int i = 0; i < count; ++i) console.beep();
  }
};

// Writes `text` unless `row` lies below the screen, as the rows under an
// answer typed on the last rows do.
void writeIfOnScreen(Screen& screen, int row, int column, std::string_view text) {
  if (row <= kScreenRows) writeAt(screen, row, column, text);
}

// The message and "Press any key" on the two rows above the entry row; waits
// for a key and puts back what the two rows held.
void showMessageAbove(EntryIo& io, std::string_view message, int originRow) {
  Screen& screen = io.screen;
  const int firstRow = std::max(originRow - 2, kMenuFirstInnerRow);
  std::vector<Cell> covered;
  for (int row = firstRow; row < originRow; ++row) {
    for (int column = kMenuInnerColumn; column < kMenuInnerEnd; ++column) {
      covered.push_back(activePage(screen)[cellIndex(row, column)]);
    }
    writeAt(screen, row, kMenuInnerColumn, blanks(kMenuInnerWidth));
  }
  writeAt(screen, firstRow, kMessage.column, message);
  if (firstRow + 1 < originRow) {
    writeAt(screen, firstRow + 1, kMessageKeyPrompt.column, "Press any key");
  }
  io.events.waitForKey();
  std::size_t next = 0;
  for (int row = firstRow; row < originRow; ++row) {
    for (int column = kMenuInnerColumn; column < kMenuInnerEnd; ++column) {
      activePage(screen)[cellIndex(row, column)] = covered[next++];
    }
  }
}

// Shows why an answer was refused, waits for a key, erases the message and
// the typed text, and leaves the cursor at the entry origin, shown.
void showEntryError(EntryIo& io, std::string_view message, int originRow, int originColumn) {
  Screen& screen = io.screen;
  io.beep(3);
  if (normalDisplay(screen) && originRow + 2 < kMenuWindow.bottom) {
    writeIfOnScreen(screen, originRow + 1, kMessage.column, message);
    writeIfOnScreen(screen, originRow + 2, kMessageKeyPrompt.column, "Press any key");
    io.events.waitForKey();
    writeAt(screen, originRow, originColumn, blanks(kMenuInnerEnd - originColumn));
    writeIfOnScreen(screen, originRow + 1, kMenuInnerColumn, blanks(kMenuInnerWidth));
    writeIfOnScreen(screen, originRow + 2, kMenuInnerColumn, blanks(kMenuInnerWidth));
  } else if (normalDisplay(screen)) {
    // An answer typed on the window's last rows (Tog Lock's on row 22, a
    // scan field's on row 23) has no two rows under it inside the frame: the
    // message goes on the two rows above it, and what stood there comes back.
    showMessageAbove(io, message, originRow);
    writeAt(screen, originRow, originColumn, blanks(kMenuInnerEnd - originColumn));
  } else {
    positionCursorHidden(screen);
    writeText(screen, "  " + std::string(message) + ".  Press any key to continue.");
    io.events.waitForKey();
    writeAt(screen, originRow, originColumn, blanks(kScreenColumns - originColumn));
  }
  moveTo(screen, originRow, originColumn);
  positionCursorShown(screen);
}

// One attempt's typing.
struct TypedAnswer {
  std::string buffer;
  // A hot key that the kind does not take ended the typing after digits:
  // "1" then "Q" in a channel entry, where Q meant quit, not channel 01.
  bool refusedHotKeyAfterText = false;
  // Esc ended the typing: the entry is cancelled, whatever was typed.
  bool cancelled = false;
};

// Keys until the ending test holds.
TypedAnswer typeAnswer(EntryIo& io, EntryKind kind, const std::string& hotKeys) {
  Screen& screen = io.screen;
  const std::size_t maxLength = static_cast<std::size_t>(entryMaxLength(kind));
  std::string buffer;
  for (;;) {
    bool accepted = false;
    const KeyPress key = io.events.waitForKey();
    if (isEsc(key)) return TypedAnswer{"", false, true};
    // An extended key arrives as character 0, which no kind takes.
    const char c = key.extended() ? '\0' : asciiUpper(static_cast<char>(key.character));
    const bool erase =
        c == static_cast<char>(keys::kBackspace) || c == static_cast<char>(keys::kDelete);
    const bool enter = c == static_cast<char>(keys::kEnter);
    if (erase) {
      if (!buffer.empty()) {
        buffer.pop_back();
        --screen.cursor.column;
        positionCursorHidden(screen);
        writeText(screen, " ");
        positionCursorShown(screen);
      }
    } else if (!enter) {
      accepted = c != '\0' && entryAccepts(kind, c, hotKeys);
      if (accepted) {
        if (kind == EntryKind::hotKey) buffer.clear();
        buffer += c;
        positionCursorShown(screen);
        writeText(screen, std::string(1, c));
        ++screen.cursor.column;
        positionCursorShown(screen);
      } else {
        io.beep(2);
      }
    }
    const bool hotKey = c != '\0' && hotKeys.find(c) != std::string::npos;
    if (enter || buffer.size() >= maxLength) return TypedAnswer{buffer};
    if (hotKeysEnd(kind) && hotKey && buffer != "M" && !erase) {
      return TypedAnswer{buffer, !accepted && !buffer.empty()};
    }
  }
}

}  // namespace

std::string readEntry(Screen& screen, EventHub& events, Console& console, MenuRequest& request,
                      const std::string& currentChannel) {
  EntryIo io{screen, events, console};
  useAccentColours(screen);
  const EntryKind kind = request.entryKind;
  request.menuHotKeys = doubledHotKeys(request.menuHotKeys);
  const int originRow = screen.cursor.row;
  const int originColumn = screen.cursor.column;

  std::string result;
  request.entrySlot.reset();
  request.entryFrequency.reset();
  for (;;) {
    io.beep(1);
    positionCursorShown(screen);
    const TypedAnswer typed = typeAnswer(io, kind, request.menuHotKeys);
    const std::string& buffer = typed.buffer;
    request.entryCancelled = typed.cancelled;
    if (buffer.empty()) break;
    EntryCheck check =
        checkEntry(kind, buffer, request.menuHotKeys, request.trSuffixForbidden, currentChannel);
    // Refused as the kinds that take the hot key refuse digits followed by
    // one, so that no kind acts on what was typed before it.
    if (typed.refusedHotKeyAfterText) check.error = entry_messages::kOutOfRange;
    if (check.error.empty()) {
      result = check.result;
      if (check.stepCount) request.stepCount = *check.stepCount;
      request.entrySlot = check.slot;
      request.entryFrequency = check.frequency;
      break;
    }
    showEntryError(io, check.error, originRow, originColumn);
  }
  request.entryResult = result;
  screen.cursor.cursorVisible = false;
  return result;
}

}  // namespace quindle
