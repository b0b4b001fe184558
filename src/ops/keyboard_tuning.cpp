/*
 * Runs a keyboard sweep as a loop of passes steered by two flags, paused_ and done_. The run
 * method holds a TuningKeys for its whole length, so the keys are given back on every way out,
 * exceptions included. Key handlers act through changeDirection, endIfPaused and end, and the loop
 * looks at the flags between passes. Since done_ is never cleared, one object serves one sweep.
 */
#include "ops/keyboard_tuning.h"

#include "program/program.h"

namespace quindle {

using namespace key_numbers;

TuningKeys::TuningKeys(EventHub& events, const TuningHandlers& handlers) : events_(events) {
  const struct {
    int key;
    const EventHandler& handler;
  } bindings[] = {
      {kLeft, handlers.left},       {kGreyLeft, handlers.left}, {kRight, handlers.right},
      {kGreyRight, handlers.right}, {kDown, handlers.down},     {kGreyDown, handlers.down},
      {kUp, handlers.up},           {kGreyUp, handlers.up},     {kHome, handlers.home},
      {kGreyHome, handlers.home},
  };
  for (const auto& b : bindings) {
    bindings_.emplace_back(events_, b.key, b.handler, BindingState::enabled);
  }
  events_.setKeyState(kGreyPgDn, BindingState::enabled);
}

TuningKeys::~TuningKeys() {
  // Cleared by hand because members are destroyed only after the destructor's body; this way the
  // bindings go before grey PgDn is held.
  bindings_.clear();
  events_.setKeyState(kGreyPgDn, BindingState::held);
}

KeyboardSweep::KeyboardSweep(Program& program, const TuningOverlay& overlay,
                             std::function<void()> arrowColours)
    : program_(program), overlay_(overlay), arrowColours_(std::move(arrowColours)) {}

void KeyboardSweep::showArrow(int direction) {
  arrowColours_();
  drawTuningArrow(program_.screen, overlay_, direction);
}

void KeyboardSweep::showMarkers() {
  drawTuningMarkers(program_.screen, overlay_);
}

void KeyboardSweep::changeDirection(int direction) {
  if (paused_) {
    KeepDrawingState keep(program_.screen);
    showArrow(direction);
  }
  // The direction itself is not stored here, so the caller has to keep it for its next pass.
  paused_ = !paused_;
}

bool KeyboardSweep::endIfPaused() {
  if (!paused_) return false;
  done_ = true;
  // Lifting the pause lets the wait in run return; the loop then finds done_ set and makes no
  // further pass.
  paused_ = false;
  return true;
}

void KeyboardSweep::run(const TuningHandlers& handlers, const std::function<void()>& beforeFirst,
                        const std::function<void()>& pass) {
  TuningKeys keys(program_.events, handlers);
  if (beforeFirst) beforeFirst();
  while (!done_ && !program_.link.failed()) {
    pass();
    // A failed link ends the sweep at once, paused or not (PgDn may have
    // failed it during the pause): the error box follows.
    if (program_.link.failed()) break;
    program_.events.waitUntil([this] { return !paused_ || program_.link.failed(); });
  }
}

void KeyboardSweep::eraseOverlay() {
  Screen& screen = program_.screen;
  eraseTuningArrow(screen, overlay_);
  useNormalColours(screen);
  eraseTuningMarkers(screen, overlay_);
}

void endKeyboardTuning(Program& program) {
  program.events.stopTimer();
  program.core.autoInfoOn = false;
}

}  // namespace quindle
