// The command-line entry: the one line editor that reads every typed answer.
#pragma once

#include <string>

namespace quindle {

struct Screen;
struct MenuRequest;
class EventHub;
class Console;

// Reads an answer of the request's entry kind at the ScreenCursor (where
// drawMenu left it). Only the kind's characters are taken (a refused key
// beeps twice); the entry ends on Enter, at the kind's longest answer, or,
// in the kinds that know hot keys, on a hot key other than a lone "M". A
// hot key after typed text is refused with "Out of Range" in every such kind,
// also in those that do not take the key itself (the channel kinds), so that
// a digit and Q never act on the digit. A
// finished answer is checked and converted; a refused one is reported and
// typed again from the same place. Esc cancels the entry: the result is
// empty, as for Enter alone, and the request says it was cancelled. Sets and
// returns the request's entry result (and, for a frequency step, its step
// count); an empty result means Enter alone or Esc. `currentChannel` is the transceiver's memory
// channel, two digits, which "M" stands for.
std::string readEntry(Screen& screen, EventHub& events, Console& console, MenuRequest& request,
                      const std::string& currentChannel);

}  // namespace quindle
