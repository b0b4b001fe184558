// What the two keyboard sweeps (the offset sweep on Left and Right, the
// frequency sweep on Up and Down) share: the keys they give meanings of their
// own while they run, the glyphs they show, and their common end.
#pragma once

#include "platform/events.h"

namespace quindle {

struct Program;

namespace tuning_glyphs {
constexpr char kArrowUp = '\x18';    // an upward sweep
constexpr char kArrowDown = '\x19';  // a downward sweep
constexpr char kMarker = '\x15';     // beside a panel line the sweep tunes
}  // namespace tuning_glyphs

// The handlers of the keys a sweep takes over.
struct TuningHandlers {
  EventHandler up;
  EventHandler down;
  EventHandler left;
  EventHandler right;
  EventHandler home;
};

// For as long as it lives: the cursor keys (keypad and grey) and both Home
// keys bound to a sweep's handlers and enabled, and grey PgDn enabled, so
// that it switches to transmit during the sweep. When it goes (at the
// sweep's end, or while a terminal that went away unwinds the sweep) those
// keys are turned off, so that no press can reach a sweep that has ended,
// and grey PgDn is held again as the main loop leaves it.
class TuningKeys {
 public:
  TuningKeys(EventHub& events, const TuningHandlers& handlers);
  ~TuningKeys();
  TuningKeys(const TuningKeys&) = delete;
  TuningKeys& operator=(const TuningKeys&) = delete;

 private:
  EventHub& events_;
};

// The end both sweeps share: the clock tick stopped, and automatic
// information due again, so that the radio's next report redraws the panels
// with what the set really has now (the sweep drew its own figures, and a
// frequency sent back at the end, or one the set refused, is not among them).
void endKeyboardTuning(Program& program);

}  // namespace quindle
