/*
 * Reads the keyboard, turns presses into numbered key events and runs the bound handlers, along
 * with the serial receive event, the periodic timer and one attached service. The waiting calls go
 * through serviceEvents, which drains the keyboard first, so a press runs its handler, is
 * remembered in its binding, or lands in the poll buffer that pollKey empties. Only block really
 * sleeps, until the nearest of the caller's, the timer's and the service's deadlines. Handlers run
 * on the caller's stack and may wait, bind or unbind themselves, so the running marks and
 * generation numbers decide what may start inside what.
 */
#include "platform/events.h"

#include <algorithm>
#include <utility>

namespace quindle {
namespace {

bool validKey(int number) {
  return number >= kFirstKeyNumber && number <= kLastKeyNumber;
}

// The key numbers the extended codes of a terminal arrive as.
int fixedKeyNumber(std::uint8_t scanCode) {
  // The ten function keys have consecutive scan codes, so the offset gives the number: kScanF1 + 3
  // becomes key 4.
  if (scanCode >= keys::kScanF1 && scanCode < keys::kScanF1 + 10)
    return scanCode - keys::kScanF1 + 1;
  switch (scanCode) {
    case keys::kScanUp:
      return 11;
    case keys::kScanLeft:
      return 12;
    case keys::kScanRight:
      return 13;
    case keys::kScanDown:
      return 14;
    default:
      return 0;
  }
}

}  // namespace

EventHub::EventHub(Keyboard& keyboard, Clock& clock, Waiter& waiter)
    : keyboard_(keyboard), clock_(clock), waiter_(waiter) {}

void EventHub::defineKey(int number, std::uint8_t flag, std::uint8_t scanCode) {
  // Numbers 1-14 are fixed by scan code in fixedKeyNumber, so only 15-25 take a definition.
  if (number < kFirstDefinedKey || number > kLastKeyNumber) return;
  definitions_[number] = KeyDefinition{flag, scanCode, true};
}

// Replaces only the handler: state and a remembered press stay as they were. A press remembered
// while the old handler runs can therefore go to the new one, at the next serviceEvents if the key
// is enabled.
unsigned EventHub::bindKey(int number, EventHandler handler) {
  if (!validKey(number)) return 0;
  Binding& binding = keys_[number];
  binding.handler = std::move(handler);
  if (++binding.generation == 0) binding.generation = 1;  // 0 stands for none running
  return binding.generation;
}

void EventHub::unbindKey(int number, unsigned generation) {
  // An owner that ends late holds an old generation and so cannot switch off a handler bound after
  // its own.
  if (!stillBound(number, generation)) return;
  Binding& binding = keys_[number];
  binding.state = BindingState::off;
  binding.pending = false;
  binding.handler = nullptr;
}

bool EventHub::stillBound(int number, unsigned generation) const {
  return validKey(number) && generation != 0 && keys_[number].generation == generation &&
         keys_[number].handler;
}

void EventHub::setKeyState(int number, BindingState state) {
  if (!validKey(number)) return;
  Binding& binding = keys_[number];
  binding.state = state;
  // Off forgets a remembered press; held keeps it for a later enabling.
  if (state == BindingState::off) binding.pending = false;
  if (state == BindingState::enabled) {
    // The state is already set here, so presses still waiting in the keyboard are judged by it and
    // run at once. The call after it runs a press remembered while the key was held.
    takeKeys();
    runIfDue(binding);
  }
}

BindingState EventHub::keyState(int number) const {
  return validKey(number) ? keys_[number].state : BindingState::off;
}

void EventHub::setSoftKeyText(int functionKey, std::string text) {
  if (functionKey >= 1 && functionKey <= 10) softKeys_[functionKey] = std::move(text);
}

const std::string& EventHub::softKeyText(int functionKey) const {
  static const std::string none;
  return functionKey >= 1 && functionKey <= 10 ? softKeys_[functionKey] : none;
}

int EventHub::keyNumberOf(const KeyPress& key) const {
  std::uint8_t scanCode = key.scanCode;
  // Esc comes as a plain character, not an extended code, so it is given its scan code to be found
  // among the definitions like PgUp or Home. Other plain characters have no key number.
  if (key.extended()) {
    if (int fixed = fixedKeyNumber(scanCode)) return fixed;
  } else if (isEsc(key)) {
    scanCode = keys::kScanEsc;
  } else {
    return 0;
  }
  for (int n = kFirstDefinedKey; n <= kLastKeyNumber; ++n) {
    const KeyDefinition& d = definitions_[n];
    if (d.defined && d.flag == 0 && d.scanCode == scanCode) return n;
  }
  return 0;
}

void EventHub::takeKeys() {
  while (std::optional<KeyPress> key = keyboard_.read()) acceptKey(*key);
}

// The grey key that has the same scan code as keypad key `number`, or 0.
int EventHub::greyTwinOf(int number) const {
  std::uint8_t scanCode = 0;
  switch (number) {
    case key_numbers::kUp:
      scanCode = keys::kScanUp;
      break;
    case key_numbers::kLeft:
      scanCode = keys::kScanLeft;
      break;
    case key_numbers::kRight:
      scanCode = keys::kScanRight;
      break;
    case key_numbers::kDown:
      scanCode = keys::kScanDown;
      break;
    default:
      // The range test comes first because F1-F10 also reach this branch, and they have no grey
      // twin.
      if (number < kFirstDefinedKey || !definitions_[number].defined ||
          definitions_[number].flag != 0) {
        return 0;
      }
      scanCode = definitions_[number].scanCode;
  }
  for (int n = kFirstDefinedKey; n <= kLastKeyNumber; ++n) {
    const KeyDefinition& d = definitions_[n];
    if (d.defined && d.flag == kGreyKeyFlag && d.scanCode == scanCode) return n;
  }
  return 0;
}

// The binding that takes a press of key `number`: its own, or the grey
// key's when its own is off and the grey key's enabled.
int EventHub::takerOf(int number) const {
  const Binding& own = keys_[number];
  // Held counts as on: the key's own binding then remembers the press and the grey key does not
  // get it.
  if (own.handler && own.state != BindingState::off) return number;
  const int twin = greyTwinOf(number);
  if (twin != 0 && keys_[twin].handler && keys_[twin].state == BindingState::enabled) return twin;
  // With no taker the number is still returned, so that acceptKey can look up the soft-key text of
  // F1-F10.
  return number;
}

bool EventHub::pressKey(int number) {
  if (!validKey(number)) return false;
  Binding& binding = keys_[number];
  if (!binding.handler || binding.state == BindingState::off) return false;
  binding.pending = true;  // one press is remembered, a second one adds nothing
  runIfDue(binding);
  return true;
}

void EventHub::acceptKey(const KeyPress& key) {
  int number = keyNumberOf(key);
  if (number != 0) number = takerOf(number);
  if (number != 0) {
    if (pressKey(number)) return;
    if (number <= 10 && !softKeys_[number].empty()) {
      // The text goes into the poll buffer one key per character, as if typed: a two-character
      // text gives two polls.
      for (char c : softKeys_[number]) {
        pollBuffer_.push_back(keys::character(static_cast<std::uint8_t>(c)));
      }
      return;
    }
  }
  pollBuffer_.push_back(key);
}

void EventHub::runIfDue(Binding& binding) {
  // Comparing generations, not just testing for a running handler, lets a handler bound from
  // inside another run nested. If generation 3 runs and binds 4, a press runs 4, then running
  // returns to 3. The loop repeats because a press may have been remembered meanwhile.
  while (binding.state == BindingState::enabled && binding.pending &&
         binding.running != binding.generation && binding.handler) {
    // Cleared before the call, so that a press during the handler is kept for another round.
    binding.pending = false;
    const unsigned outer = binding.running;  // a handler this one was bound by
    binding.running = binding.generation;
    EventHandler handler = binding.handler;  // the handler may bind the key anew
    handler();
    binding.running = outer;
  }
}

std::optional<KeyPress> EventHub::pollKey() {
  serviceEvents();
  if (pollBuffer_.empty()) return std::nullopt;
  KeyPress key = pollBuffer_.front();
  pollBuffer_.pop_front();
  return key;
}

KeyPress EventHub::waitForKey() {
  for (;;) {
    if (std::optional<KeyPress> key = pollKey()) return *key;
    throwIfClosed();
    block(kNoDeadline, false);
  }
}

void EventHub::discardKeys() {
  // Keys still in the keyboard are taken first, or they would turn up at the next poll. Those with
  // an active binding still go to it.
  takeKeys();
  pollBuffer_.clear();
}

void EventHub::bindReceive(EventHandler handler) {
  receive_.handler = std::move(handler);
}

void EventHub::setReceiveState(BindingState state) {
  receive_.state = state;
  if (state == BindingState::enabled) serviceReceive();
}

void EventHub::serviceReceive() {
  // The receive event does not count generations: running is just 1 or 0 here, so a handler bound
  // by the running one waits for its end.
  if (receive_.state != BindingState::enabled || receive_.running != 0 || !receive_.handler) return;
  // A test that has been set replaces the look at the port entirely.
  if (receiveTest_) {
    if (!receiveTest_()) return;
  } else if (serial_ == nullptr || !serial_->isOpen() || serial_->available() == 0) {
    return;
  }
  receive_.running = 1;
  EventHandler handler = receive_.handler;
  handler();
  receive_.running = 0;
}

void EventHub::startTimer(int periodSeconds, EventHandler handler) {
  // At least one second, since a period of 0 means stopped.
  timerPeriod_ = std::max(periodSeconds, 1);
  timerHandler_ = std::move(handler);
  timerNext_ = clock_.now() + timerPeriod_ * kMicrosPerSecond;
}

void EventHub::stopTimer() {
  timerPeriod_ = 0;
}

Micros EventHub::timerDeadline() const {
  // While the timer's handler runs there is no timer deadline; otherwise an overdue tick that
  // cannot be served would end each wait inside it at once.
  return timerPeriod_ > 0 && !timerHandlerRunning_ ? timerNext_ : kNoDeadline;
}

void EventHub::serviceTimer() {
  if (timerPeriod_ == 0 || timerHandlerRunning_) return;
  Micros now = clock_.now();
  if (now < timerNext_) return;
  // Stepping from the due time keeps ticks from drifting. With a period of 10 s and a tick due at
  // 100, service at 103 sets 110, but service at 125 sets 135. This is done before the handler
  // runs, so a restart from within it is not overwritten.
  timerNext_ += timerPeriod_ * kMicrosPerSecond;
  if (timerNext_ <= now)
    timerNext_ = now + timerPeriod_ * kMicrosPerSecond;  // no burst after a stall
  timerHandlerRunning_ = true;
  EventHandler handler = timerHandler_;  // the handler may stop or restart the timer
  handler();
  timerHandlerRunning_ = false;
}

void EventHub::serviceEvents() {
  takeKeys();
  for (int n = kFirstKeyNumber; n <= kLastKeyNumber; ++n) runIfDue(keys_[n]);
  serviceReceive();
  serviceTimer();
  serveService();
}

bool EventHub::keyHandlerRunning() const {
  for (const Binding& binding : keys_) {
    if (binding.running) return true;
  }
  return false;
}

bool EventHub::serveService(std::optional<ServiceMoment> given) {
  if (service_ == nullptr || serviceRunning_) return false;
  const ServiceMoment moment = given                 ? *given
                               : idle_               ? ServiceMoment::idle
                               : keyHandlerRunning() ? ServiceMoment::operation
                                                     : ServiceMoment::other;
  // Not re-entered: the service's own waits (a command paced out to the
  // radio) pass it by. A TerminalClosed leaves it too.
  struct Running {
    bool& flag;
    explicit Running(bool& f) : flag(f) { flag = true; }
    ~Running() { flag = false; }
  } running(serviceRunning_);
  const bool acted = service_->serve(moment);
  // Noted only for waitIdle, which returns early on it.
  if (acted && idle_) serviceActed_ = true;
  return acted;
}

void EventHub::throwIfClosed() const {
  if (keyboard_.closed()) throw TerminalClosed{};
}

void EventHub::block(Micros deadline, bool serial) {
  if (beforeBlock_) beforeBlock_();
  // Serial characters wake the program when the caller waits for them or the
  // receive event would take them.
  bool receiving =
      receive_.state == BindingState::enabled && receive_.handler && receive_.running == 0;
  // Wakes for the timer too, even if the caller set no deadline.
  Micros until = std::min(deadline, timerDeadline());
  if (service_ != nullptr) {
    // The service's sockets, unless it is the one waiting: then nothing
    // would take what they bring, and the wait would only spin.
    serviceDescriptors_.clear();
    if (!serviceRunning_) {
      service_->watchedDescriptors(serviceDescriptors_);
      until = std::min(until, service_->nextDeadline());
    }
    // The list is a member, so the pointer stays valid after this call. While the service itself
    // waits, the list is handed over empty.
    waiter_.watchAlso(&serviceDescriptors_);
  }
  waiter_.wait(until, serial || receiving);
}

bool EventHub::waitUntil(const std::function<bool()>& ready, Micros deadline, bool serial) {
  for (;;) {
    serviceEvents();
    // Tested before the deadline, so a condition met by the last events counts even when time is
    // up. A deadline already past still gets one round of events.
    if (ready()) return true;
    if (clock_.now() >= deadline) return false;
    throwIfClosed();
    block(deadline, serial);
  }
}

void EventHub::pause(Micros duration) {
  waitUntil([] { return false; }, clock_.now() + duration);
}

void EventHub::pauseUntil(Micros deadline) {
  for (;;) {
    serviceEvents();
    if (clock_.now() >= deadline) return;
    block(deadline, false);
  }
}

void EventHub::waitForActivity(Micros deadline) {
  // Served first, because a key already read would not wake the block below.
  serviceEvents();
  if (!pollBuffer_.empty() || clock_.now() >= deadline) return;
  // Input the receive event would take (a report set aside meanwhile) is
  // activity too, even though the port itself has nothing new.
  if (receive_.handler && receive_.state != BindingState::off && receiveTest_ && receiveTest_())
    return;
  throwIfClosed();
  block(deadline, true);
  serviceEvents();
}

void EventHub::waitIdle(Micros deadline) {
  // Reset by the destructor, so idle_ is also cleared when TerminalClosed passes through.
  struct Idle {
    bool& flag;
    explicit Idle(bool& f) : flag(f) { flag = true; }
    ~Idle() { flag = false; }
  } idle(idle_);
  serviceActed_ = false;
  serviceEvents();
  if (serviceActed_) return;  // the loop takes up what the service did
  waitForActivity(deadline);
}

void EventHub::ChildWait::watchedDescriptors(std::vector<WatchedDescriptor>& out) const {
  // Nothing is listed while the service itself runs, since serveService would refuse to serve it.
  if (hub_.service_ != nullptr && !hub_.serviceRunning_) hub_.service_->watchedDescriptors(out);
}

ScopedKeyBinding::ScopedKeyBinding(EventHub& events, int number, EventHandler handler,
                                   BindingState state)
    : events_(events), number_(number), binding_(events.bindKey(number, std::move(handler))) {
  // Applied even for off, which drops a state or remembered press left by an earlier binding. With
  // enabled, the handler may already run inside this constructor.
  setState(state);
}

ScopedKeyBinding::~ScopedKeyBinding() {
  events_.unbindKey(number_, binding_);
}

void ScopedKeyBinding::setState(BindingState state) {
  // For a number outside 1-25 the binding is 0, so this and the destructor do nothing.
  if (events_.stillBound(number_, binding_)) events_.setKeyState(number_, state);
}

}  // namespace quindle
