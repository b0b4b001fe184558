#include "ops/keyboard_tuning.h"

#include "program/program.h"

namespace quindle {
namespace {

using namespace key_numbers;

constexpr int kTakenKeys[] = {kUp,       kGreyUp, kDown,      kGreyDown, kLeft,
                              kGreyLeft, kRight,  kGreyRight, kHome,     kGreyHome};

}  // namespace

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
    events_.bindKey(b.key, b.handler);
    events_.setKeyState(b.key, BindingState::enabled);
  }
  events_.setKeyState(kGreyPgDn, BindingState::enabled);
}

TuningKeys::~TuningKeys() {
  for (int key : kTakenKeys) events_.setKeyState(key, BindingState::off);
  events_.setKeyState(kGreyPgDn, BindingState::held);
}

void endKeyboardTuning(Program& program) {
  program.events.stopTimer();
  program.core.autoInfoOn = false;
}

}  // namespace quindle
