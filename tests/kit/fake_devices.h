// Stand-ins for the console, keyboard, serial port and command interpreter
// that tests drive and read back.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "kit/fake_time.h"
#include "platform/command_interpreter.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/serial_port.h"

namespace quindle::testkit {

// Records what the terminal would show.
class VirtualConsole : public Console {
 public:
  void show(const Page& page, const CursorPlace& cursor) override;
  void beep() override {
    ++beeps;
    if (onChange) onChange();
  }
  void suspend() override { ++suspends; }
  void resume() override { ++resumes; }

  Page shown{};
  CursorPlace cursor;
  int beeps = 0;
  int shows = 0;
  int suspends = 0;
  int resumes = 0;
  // Called after every show and beep, for a test that follows the session.
  std::function<void()> onChange;
};

// Keys typed by the test, each due at a fake time (at once by default). The
// input can be ended at a fake time, as a terminal that goes away ends it:
// keys typed up to then are still read, later ones never come.
class ScriptedKeyboard : public Keyboard, public EventSource {
 public:
  explicit ScriptedKeyboard(FakeClock& clock) : clock_(clock) {}
  std::optional<KeyPress> read() override;
  bool closed() const override;
  Micros nextEventTime() override;

  void type(KeyPress key, Micros at = 0);
  void type(const std::string& text, Micros at = 0);
  // Types `key` `delay` after the fake time now.
  void typeAfter(Micros delay, KeyPress key) { type(key, clock_.now() + delay); }
  bool empty() const { return pending_.empty(); }
  // Ends the input at fake time `at`; close() ends it now.
  void closeAt(Micros at) { closesAt_ = at; }
  void close() { closeAt(clock_.now()); }

 private:
  struct Scripted {
    KeyPress key;
    Micros at;
  };
  bool ended() const { return clock_.now() >= closesAt_; }
  FakeClock& clock_;
  std::deque<Scripted> pending_;
  Micros closesAt_ = kNoDeadline;
};

// A serial port that the test feeds and whose output it reads.
class FakeSerialPort : public SerialPort, public EventSource {
 public:
  explicit FakeSerialPort(FakeClock& clock) : clock_(clock) {}
  bool open(char portDigit, std::string& error) override;
  void close() override { openNow = false; }
  bool isOpen() const override { return openNow; }
  bool write(std::string_view bytes) override;
  // The line time of what was written (4800 baud, 11 bits a character, one
  // write after the other) still to come.
  Micros timeUntilSent() override;
  void setLastWords(std::string bytes) override { lastWords = std::move(bytes); }
  void setStopWords(std::string bytes) override { stopWords = std::move(bytes); }
  // Written as any write.
  Farewell sayFarewell(int signal) override;
  int available() override;
  std::string read(int count) override;
  Micros nextEventTime() override;
  std::string device() const override { return device_; }
  PortFault openFault() const override { return fault_; }
  bool lost() const override { return openNow && lost_; }

  // Characters the port will receive at fake time `at`.
  void feed(const std::string& bytes, Micros at = 0);
  // The device goes away as an unplugged adapter would: lost() is true,
  // nothing more arrives (what comes due meanwhile is dropped) and write
  // fails, until the next open that succeeds.
  void hangUp();

  bool openNow = false;
  bool failOpen = false;
  // The fault a failing open reports, with an error text to match.
  PortFault openFailure = PortFault::notFound;
  // What device() names after an open; "COM" and the digit when empty. A
  // badDigit failure names none, as a real port does.
  std::string deviceName;
  int opens = 0;
  char openedDigit = 0;
  std::string written;
  std::string lastWords;  // what the program would send when a signal ends it
  std::string stopWords;  // and when Ctrl-Z stops it

 private:
  struct Scripted {
    std::string bytes;
    Micros at;
  };
  Micros lineFreeAt_ = 0;
  void takeDue();
  FakeClock& clock_;
  std::deque<Scripted> incoming_;
  std::string buffer_;
  std::string device_;
  PortFault fault_ = PortFault::none;
  bool lost_ = false;
};

// The error text a real port gives for `fault` on `device` (or digit
// `portDigit`), for the stand-in ports.
std::string openErrorText(PortFault fault, const std::string& device, char portDigit);

class FakeCommandInterpreter : public CommandInterpreter {
 public:
  int run(const std::string& commandLine) override {
    commands.push_back(commandLine);
    if (whileRunning) whileRunning(meanwhile_);
    return 0;
  }
  int interactive() override {
    ++interactiveRuns;
    if (whileRunning) whileRunning(meanwhile_);
    return 0;
  }
  std::vector<std::string> commands;
  int interactiveRuns = 0;
  // What happens while the child "runs", given what the program serves
  // meanwhile (null for nothing).
  std::function<void(WhileChildRuns*)> whileRunning;
};

// Text of one row of a page as CP437 bytes.
std::string rowText(const Page& page, int row);
// Text of columns `first`..`last` of a row.
std::string cellsText(const Page& page, int row, int first, int last);

}  // namespace quindle::testkit
