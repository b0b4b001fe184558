// The program's events, on one thread.
//
// Three kinds of event reach the program, and only at its waiting points (a
// keyboard poll, a wait for serial characters, a pause) or at the moment a
// binding is enabled:
//  - key events for the key numbers 1-25: 1-10 are F1-F10, 11-14 the cursor
//    keys Up, Left, Right, Down, and 15-25 keys defined as (flag, scan code)
//    pairs. A terminal cannot tell the numeric keypad from the grey keys, so
//    its cursor keys always arrive as 11-14 and PgUp, PgDn, Home and Esc as
//    the flag-0 definitions; the flag-128 (grey key) definitions never match.
//  - the serial receive event, pending whenever received characters wait;
//  - one periodic timer with a period in whole seconds.
// A binding is off (a press goes to the keyboard poll; F1-F10 then type their
// soft-key text instead, or arrive as themselves when it is empty), held (one
// press is remembered) or enabled (a press runs the handler at once; a
// remembered press runs when the binding is enabled). A handler runs to the
// end and is never re-entered: an event for a handler that is running stays
// pending. A handler may bind its own key anew for its duration (keyboard
// tuning gives the cursor keys other meanings while it runs); the new
// handler is another one and runs when the key is pressed.
//
// A press that a terminal can only deliver as the keypad key (a cursor key,
// PgUp, PgDn, Home) goes to the grey key's binding when that one is enabled
// and the keypad key's binding is off: the operator may have pressed the grey
// key, and it is the one that acts then (grey PgDn switches to transmit while
// keyboard tuning has the keypad keys off).
//
// A waiting service (the rig-control port) is served at every waiting point
// too, after the events, and is told where the program stands: idle in the
// main loop's wait, inside a key's handler, or elsewhere. Its sockets are
// watched by the waits while it is not running. While a child process has
// the terminal (the F8 shell), the wait for the child serves it alone
// (childWait), told so; keys, the receive event and the timer wait for the
// child's end.
//
// A keyboard that is closed (its input ended: end of file, or the terminal
// went away) will never bring a key again, so a wait for one would last for
// ever and a wait for anything else could only spin. Every waiting point
// throws TerminalClosed instead of blocking once the keyboard is closed, so
// the program ends from wherever it waits; the top of the program catches it.
// Keys read before the end are still delivered first.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/command_interpreter.h"
#include "platform/keyboard.h"
#include "platform/serial_port.h"
#include "platform/waiter.h"

namespace quindle {

enum class BindingState { off, held, enabled };

// Thrown by a waiting point that would block with the keyboard closed.
struct TerminalClosed {};

using EventHandler = std::function<void()>;

// Where the program stands when a waiting service runs.
enum class ServiceMoment {
  idle,       // the main loop waits between its passes
  operation,  // a key's handler runs: a menu, an entry, a sweep, a scan...
  other,      // anything else: a report taken in, start-up, a pass's own work
  shell,      // a child process has the terminal (the F8 shell): nothing may
              // reach the terminal or the radio, and no report comes in
};

// Something the waiting points serve besides the keys, the receive event and
// the timer: the rig-control port. It is never re-entered.
class WaitingService {
 public:
  virtual ~WaitingService() = default;
  // Serves what has come; true when it changed something the main loop has
  // to take up, so that the idle wait returns to it.
  virtual bool serve(ServiceMoment moment) = 0;
  // What the waits watch for it.
  virtual void watchedDescriptors(std::vector<WatchedDescriptor>& out) const = 0;
  // When it must be served though nothing arrives; kNoDeadline for never.
  virtual Micros nextDeadline() const { return kNoDeadline; }
};

constexpr int kFirstKeyNumber = 1;
constexpr int kLastKeyNumber = 25;
constexpr int kFirstDefinedKey = 15;
constexpr std::uint8_t kGreyKeyFlag = 128;

// The key numbers by key.
namespace key_numbers {
constexpr int kF1 = 1;  // F1-F10 are 1-10
constexpr int kF10 = 10;
constexpr int kUp = 11;
constexpr int kLeft = 12;
constexpr int kRight = 13;
constexpr int kDown = 14;
constexpr int kPgUp = 15;
constexpr int kPgDn = 16;
constexpr int kEsc = 17;
constexpr int kGreyUp = 18;
constexpr int kGreyLeft = 19;
constexpr int kGreyRight = 20;
constexpr int kGreyDown = 21;
constexpr int kGreyPgUp = 22;
constexpr int kGreyPgDn = 23;
constexpr int kGreyHome = 24;
constexpr int kHome = 25;
constexpr int functionKey(int n) {
  return kF1 + n - 1;
}
}  // namespace key_numbers

class EventHub {
 public:
  EventHub(Keyboard& keyboard, Clock& clock, Waiter& waiter);

  // The serial port whose receive event is served; null for none.
  void attachSerial(SerialPort* port) { serial_ = port; }
  // What makes the receive event pending; by default characters waiting in
  // the attached port.
  void setReceiveTest(std::function<bool()> test) { receiveTest_ = std::move(test); }
  // Runs just before the program blocks, so the terminal can be brought up
  // to date with what was drawn.
  void setBeforeBlock(std::function<void()> hook) { beforeBlock_ = std::move(hook); }

  // Keys.
  void defineKey(int number, std::uint8_t flag, std::uint8_t scanCode);
  // Binds `handler` to key `number`; returns what tells this binding apart
  // from later ones (0 for no such key).
  unsigned bindKey(int number, EventHandler handler);
  // Turns key `number` off and drops its handler, if the binding is still
  // the one `bindKey` returned `binding` for.
  void unbindKey(int number, unsigned binding);
  // Whether the key is still bound as `bindKey` returned `binding` for.
  bool stillBound(int number, unsigned binding) const;
  void setKeyState(int number, BindingState state);
  BindingState keyState(int number) const;
  void setSoftKeyText(int functionKey, std::string text);
  const std::string& softKeyText(int functionKey) const;
  // The key number a press is taken as, or 0 when it is no numbered key.
  int keyNumberOf(const KeyPress& key) const;
  // A press of key `number` that reached the program as another key (the
  // main screen takes a digit for its function key): remembered or run as
  // the key's own press is while its binding is on; false, and nothing
  // done, while it is off.
  bool pressKey(int number);

  // The program's keyboard poll: the next key that no binding took, without
  // blocking. Pending events are delivered first.
  std::optional<KeyPress> pollKey();
  // Blocks until the poll has a key, serving events meanwhile.
  KeyPress waitForKey();
  // Discards every key the poll holds.
  void discardKeys();

  // The serial receive event.
  void bindReceive(EventHandler handler);
  void setReceiveState(BindingState state);
  BindingState receiveState() const { return receive_.state; }

  // The periodic timer; starting it replaces whatever it was timing.
  void startTimer(int periodSeconds, EventHandler handler);
  void stopTimer();
  bool timerRunning() const { return timerPeriod_ > 0; }

  // Waiting points. Each serves events while it waits, and throws
  // TerminalClosed where it would block with the keyboard closed.
  // Waits until `ready` holds; returns false if `deadline` passed first.
  // `serial`: arriving serial characters are what is waited for.
  bool waitUntil(const std::function<bool()>& ready, Micros deadline = kNoDeadline,
                 bool serial = false);
  // Lets `duration` pass, serving events.
  void pause(Micros duration);
  // Lets time pass until `deadline`, serving events. Being bounded, this
  // wait also waits (without spinning) once the keyboard has closed, instead
  // of throwing: the link paces its writes here on the way out too.
  void pauseUntil(Micros deadline);
  // Blocks until anything arrives (key, serial characters) or `deadline`.
  void waitForActivity(Micros deadline);
  // The main loop's wait between passes: as waitForActivity, with the
  // waiting service told that the program is idle, and back as soon as the
  // service changed something.
  void waitIdle(Micros deadline);
  // The waiting service, served at every waiting point; null for none.
  void attachService(WaitingService* service) { service_ = service; }
  // Delivers every event that is due now, without blocking.
  void serviceEvents();
  // What a wait for a child process that has the terminal serves: the
  // waiting service alone, as ServiceMoment::shell.
  WhileChildRuns& childWait() { return childWait_; }

  Clock& clock() { return clock_; }

 private:
  struct Binding {
    BindingState state = BindingState::off;
    EventHandler handler;
    bool pending = false;
    unsigned generation = 0;  // counts the handlers bound, so a new one is told apart
    unsigned running = 0;     // the generation whose handler runs now; 0 for none
  };
  struct KeyDefinition {
    std::uint8_t flag = 0;
    std::uint8_t scanCode = 0;
    bool defined = false;
  };

  void takeKeys();
  void acceptKey(const KeyPress& key);
  int greyTwinOf(int number) const;
  int takerOf(int number) const;
  void runIfDue(Binding& binding);
  void serviceTimer();
  void serviceReceive();
  void block(Micros deadline, bool serial);
  void throwIfClosed() const;
  bool serveService(std::optional<ServiceMoment> moment = std::nullopt);
  bool keyHandlerRunning() const;
  Micros timerDeadline() const;

  Keyboard& keyboard_;
  Clock& clock_;
  Waiter& waiter_;
  SerialPort* serial_ = nullptr;
  std::function<void()> beforeBlock_;
  std::function<bool()> receiveTest_;

  std::array<Binding, kLastKeyNumber + 1> keys_{};
  std::array<KeyDefinition, kLastKeyNumber + 1> definitions_{};
  std::array<std::string, 11> softKeys_{};
  std::deque<KeyPress> pollBuffer_;

  Binding receive_;

  int timerPeriod_ = 0;  // seconds; 0 = stopped
  Micros timerNext_ = 0;
  EventHandler timerHandler_;
  bool timerHandlerRunning_ = false;

  WaitingService* service_ = nullptr;
  bool serviceRunning_ = false;
  bool idle_ = false;          // in waitIdle
  bool serviceActed_ = false;  // the service changed something while idle
  std::vector<WatchedDescriptor> serviceDescriptors_;

  class ChildWait : public WhileChildRuns {
   public:
    explicit ChildWait(EventHub& hub) : hub_(hub) {}
    void watchedDescriptors(std::vector<WatchedDescriptor>& out) const override;
    void serve() override { hub_.serveService(ServiceMoment::shell); }

   private:
    EventHub& hub_;
  };
  ChildWait childWait_{*this};
};

// A key binding for as long as the object lives. When it goes (at the end
// of whatever made it, or while a closed terminal unwinds that), the key is
// off and its handler dropped, so that no press can reach a handler whose
// owner has ended. A key bound anew meanwhile is left to its new binding.
class ScopedKeyBinding {
 public:
  ScopedKeyBinding(EventHub& events, int number, EventHandler handler,
                   BindingState state = BindingState::off);
  ~ScopedKeyBinding();
  ScopedKeyBinding(const ScopedKeyBinding&) = delete;
  ScopedKeyBinding& operator=(const ScopedKeyBinding&) = delete;

  // Sets the key's state while it is still bound here.
  void setState(BindingState state);

 private:
  EventHub& events_;
  int number_;
  unsigned binding_;
};

}  // namespace quindle
