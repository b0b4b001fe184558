// One run of the whole program against the simulated transceiver, as an
// operator at the keyboard would have it: start-up answered, the main screen
// up, keys typed at fake times, and what the radio heard read back.
#pragma once

#include <string>
#include <vector>

#include "kit/radio_world.h"

namespace quindle::testkit {

// The first second after which the main screen is up and idle.
constexpr Micros kAtMainScreen = 2 * kMicrosPerSecond;

struct OperatorSession {
  explicit OperatorSession(const sim::RadioState& start = sim::defaultStartState(),
                           const std::string& memoryFile = "");

  RadioWorld w;
  Program& program;

  // F-key `n` at fake time `at`.
  void function(Micros at, int n) { w.world.keyboard.type(keys::function(n), at); }
  // Any key (a cursor key, PgDn, Home) at fake time `at`.
  void press(Micros at, KeyPress key) { w.world.keyboard.type(key, at); }
  // Characters typed at `at`; "\r" is Enter.
  void type(Micros at, const std::string& text) { w.world.keyboard.type(text, at); }
  void at(Micros time, std::function<void()> action) {
    w.world.actions.at(time, std::move(action));
  }
  // Runs the program until fake time `end`, where it is stopped as it waits.
  void runUntil(Micros end);

  // The commands of the last menu operation: what the radio heard after the
  // last "ai0;" and before the "ai1;" that follows it; the "ID;" that follows
  // each memory write to confirm it only `withConfirmations`.
  std::vector<std::string> operationCommands(bool withConfirmations = false) const;
  // Everything the program wrote to the line, bytes as sent.
  const std::string& written() const { return w.port.written; }
  std::string row(int r, int first, int last);
  // Whether the panel label at `row`, column 8 is drawn in the accent
  // colours (the live panel: row 2 RECEIVE, row 6 TRANSMIT) rather than the
  // normal ones.
  bool panelHighlighted(int row);
  // The memory file on disk.
  std::string memoryFile() { return w.world.directory.read("DEMO.MRY"); }
};

}  // namespace quindle::testkit
