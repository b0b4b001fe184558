// Menus: the pop-up menus and prompts that every question of an operation
// starts with, and the request record that an operation fills before each one.
//
// An operation begins once (ops/operation.h), then runs one or more pairs of
// drawMenu and readEntry (menu/entry.h), acts on the answers, and finishes.
// The request, and the function-key texts that drawMenu sets, persist
// between operations.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "menu/menu_table.h"
#include "radio/channel.h"
#include "radio/hertz.h"

namespace quindle {

struct Screen;
class EventHub;

enum class MenuStyle {
  popUp,       // the whole menu from the built-in table
  promptOnly,  // a prompt on the row below the last one
};

// What the operation in progress asked the menu and the entry to do, and the
// entry's answer.
struct MenuRequest {
  // The letters the prompt shows, for example "ABMSQ"; in most entry kinds
  // typing one of them ends the entry at once. readEntry turns it into its
  // upper-case form followed by its lower-case form.
  std::string menuHotKeys;
  // Shown before the bracketed hot keys. drawMenu replaces it with the whole
  // prompt text, so the operation sets it again before every menu.
  std::string promptLabel;
  // The width kept for the answer when the prompt is centred.
  std::int16_t fieldWidth = 1;
  MenuStyle menuStyle = MenuStyle::popUp;
  // The menu drawn in the pop-up style.
  MenuId selectedMenu = MenuId::sourceSelection;
  EntryKind entryKind = EntryKind::hotKey;
  // Set only while Select reads its answer: a channel may not carry T or R.
  bool trSuffixForbidden = false;
  // The prompt style's own choices, which row 25 shows and F1, F2, ...
  // type; with none, row 25 is blank and the function keys type nothing.
  std::span<const MenuItem> promptChoices;

  // The accepted answer in upper case; empty when Enter alone or Esc was
  // pressed.
  std::string entryResult;
  // Esc ended the entry: nothing was chosen, and a value that an empty
  // answer would clear stays as it was.
  bool entryCancelled = false;
  // A frequency step in 10 Hz steps, -128 to 127; set by the step entry only.
  std::int16_t stepCount = 0;
  // The value of the last answer, by its kind: the memory slot of a channel
  // (none for a hot key), the frequency of the frequency entry; none for
  // Enter alone or Esc.
  std::optional<MemorySlot> entrySlot;
  std::optional<Hertz> entryFrequency;
};

// Draws the requested menu or prompt and leaves the ScreenCursor where the
// answer is typed, cursor shown, accent colours selected. The pop-up style
// also shows the menu's lettered items as numbered labels on row 25 and has
// F1, F2, ... type their hot keys. In the full-list display mode only the
// prompt is drawn, on row 25. The prompt style shows the prompt's own
// choices instead (showPromptChoices), so that row 25 and the function keys
// never stand for an earlier question.
void drawMenu(Screen& screen, EventHub& events, MenuRequest& request);

// Row 25 and the function keys for a question asked by a prompt alone:
// `choices` as numbered labels (in the normal display mode, where row 25 is
// free) and F1, F2, ... typing their hot keys; the other function keys type
// nothing. The ScreenCursor stays where it was.
void showPromptChoices(Screen& screen, EventHub& events, std::span<const MenuItem> choices);

// The prompt text for hot keys and a label: "Source (ABM##SQ)", "Name".
std::string promptText(const std::string& label, const std::string& hotKeys);

}  // namespace quindle
