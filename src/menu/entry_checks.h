// What an entry accepts and how a finished answer is checked and converted:
// the character sets of the entry kinds, memory channels with their
// receive/transmit suffix, frequencies and steps.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "menu/menu_table.h"
#include "radio/channel.h"
#include "radio/hertz.h"

namespace quindle {

// The entry's four refusals.
namespace entry_messages {
constexpr std::string_view kNoSuffix = "No T/R Spec!";      // channel 90-99 without T or R
constexpr std::string_view kSuffixVoid = "T/R Spec Void";   // a suffix where none is allowed
constexpr std::string_view kOutOfRange = "Out of Range";    // not a channel, frequency or step
constexpr std::string_view kSuffixInvalid = "T/R Invalid";  // a suffix on a channel below 90
}  // namespace entry_messages

// The hot keys as an entry matches them: their upper-case form followed by
// their lower-case form ("ABMSQ" gives "ABMSQabmsq"). Hot keys already in
// that form are returned unchanged, so entries that follow one another with
// the same request do not keep doubling them.
std::string doubledHotKeys(const std::string& hotKeys);

// Whether `character` (already upper case) may be typed in an entry of
// `kind` with `hotKeys`.
bool entryAccepts(EntryKind kind, char character, const std::string& hotKeys);

// A checked answer: its text and, by its kind, its value.
struct EntryCheck {
  std::string result;                     // the answer's text
  std::optional<MemorySlot> slot;         // a channel kind's channel and half
  std::optional<Hertz> frequency;         // the frequency entry's
  std::optional<std::int16_t> stepCount;  // set by the step entry for a step
  std::string error;                      // the refusal; empty when accepted
};

// Checks and converts a finished, non-empty answer. `currentChannel` is the
// transceiver's current memory channel, two digits.
EntryCheck checkEntry(EntryKind kind, const std::string& buffer, const std::string& hotKeys,
                      bool suffixForbidden, const std::string& currentChannel);

}  // namespace quindle
