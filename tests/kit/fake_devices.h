// Stand-ins for the console, keyboard, serial port and command interpreter
// that tests drive and read back.
#pragma once

#include <deque>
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
  void beep() override { ++beeps; }
  void suspend() override { ++suspends; }
  void resume() override { ++resumes; }

  Page shown{};
  CursorPlace cursor;
  int beeps = 0;
  int shows = 0;
  int suspends = 0;
  int resumes = 0;
};

// Keys typed by the test, each due at a fake time (at once by default).
class ScriptedKeyboard : public Keyboard, public EventSource {
 public:
  explicit ScriptedKeyboard(FakeClock& clock) : clock_(clock) {}
  std::optional<KeyPress> read() override;
  Micros nextEventTime() override;

  void type(KeyPress key, Micros at = 0);
  void type(const std::string& text, Micros at = 0);
  // Types `key` `delay` after the fake time now.
  void typeAfter(Micros delay, KeyPress key) { type(key, clock_.now() + delay); }
  bool empty() const { return pending_.empty(); }

 private:
  struct Scripted {
    KeyPress key;
    Micros at;
  };
  FakeClock& clock_;
  std::deque<Scripted> pending_;
};

// A serial port that the test feeds and whose output it reads.
class FakeSerialPort : public SerialPort, public EventSource {
 public:
  explicit FakeSerialPort(FakeClock& clock) : clock_(clock) {}
  bool open(char portDigit, std::string& error) override;
  void close() override { openNow = false; }
  bool isOpen() const override { return openNow; }
  bool write(std::string_view bytes) override;
  int available() override;
  std::string read(int count) override;
  Micros nextEventTime() override;

  // Characters the port will receive at fake time `at`.
  void feed(const std::string& bytes, Micros at = 0);

  bool openNow = false;
  bool failOpen = false;
  int opens = 0;
  char openedDigit = 0;
  std::string written;

 private:
  struct Scripted {
    std::string bytes;
    Micros at;
  };
  void takeDue();
  FakeClock& clock_;
  std::deque<Scripted> incoming_;
  std::string buffer_;
};

class FakeCommandInterpreter : public CommandInterpreter {
 public:
  int run(const std::string& commandLine) override {
    commands.push_back(commandLine);
    return 0;
  }
  int interactive() override {
    ++interactiveRuns;
    return 0;
  }
  std::vector<std::string> commands;
  int interactiveRuns = 0;
};

// Text of one row of a page as CP437 bytes.
std::string rowText(const Page& page, int row);
// Text of columns `first`..`last` of a row.
std::string cellsText(const Page& page, int row, int first, int last);

}  // namespace quindle::testkit
