// What the two keyboard sweeps (the offset sweep on Left and Right, the
// frequency sweep on Up and Down) share: the keys they give meanings of their
// own while they run, their overlay on the status panels, the pause that a
// direction key toggles, the passes, and their common end.
#pragma once

#include <deque>
#include <functional>

#include "platform/events.h"
#include "views/tuning_overlay.h"

namespace quindle {

struct Program;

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
// keys are turned off and their handlers dropped, so that no press can reach
// a sweep that has ended, and grey PgDn is held again as the main loop
// leaves it.
class TuningKeys {
 public:
  TuningKeys(EventHub& events, const TuningHandlers& handlers);
  ~TuningKeys();
  TuningKeys(const TuningKeys&) = delete;
  TuningKeys& operator=(const TuningKeys&) = delete;

 private:
  EventHub& events_;
  std::deque<ScopedKeyBinding> bindings_;
};

// One keyboard sweep: its overlay, its pause and its passes. A direction
// key pauses a running sweep and resumes a paused one in its own direction;
// the keys that end a sweep end it only while it is paused.
class KeyboardSweep {
 public:
  // `arrowColours` selects the colours the sweep draws its arrow in.
  KeyboardSweep(Program& program, const TuningOverlay& overlay, std::function<void()> arrowColours);

  // The arrow for `direction` in the arrow's colours.
  void showArrow(int direction);
  void showMarkers();
  // A direction key: while paused the arrow turns to `direction` (drawn
  // without a trace in the drawing state, as a key comes between any two
  // steps of a pass); then the sweep pauses or resumes.
  void changeDirection(int direction);
  // A key that ends the sweep while it is paused; true when it did.
  bool endIfPaused();
  // The sweep ends after the pass that runs now.
  void end() { done_ = true; }
  // Takes the tuning keys over with `handlers`, runs `beforeFirst` once
  // they are, then `pass` after `pass` until the sweep is done or the link
  // failed; after each pass, waits while the sweep is paused.
  void run(const TuningHandlers& handlers, const std::function<void()>& beforeFirst,
           const std::function<void()>& pass);
  // The arrow erased in the current colours, then in the normal colours the
  // markers.
  void eraseOverlay();

  const TuningOverlay& overlay() const { return overlay_; }

 private:
  Program& program_;
  TuningOverlay overlay_;
  std::function<void()> arrowColours_;
  bool paused_ = false;
  bool done_ = false;
};

// The end both sweeps share: the clock tick stopped, and automatic
// information due again, so that the radio's next report redraws the panels
// with what the set really has now (the sweep drew its own figures, and a
// frequency sent back at the end, or one the set refused, is not among them).
void endKeyboardTuning(Program& program);

}  // namespace quindle
