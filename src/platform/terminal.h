// The program's console and keyboard on a real terminal, through ncursesw.
//
// The terminal shows the page in its alternate screen, with CP437 glyphs in
// Unicode (or ASCII stand-ins where the locale is not UTF-8) and the PC text
// colours mapped onto the terminal's colours. curses sets the terminal up and
// reads the keys; the page itself is written by a PageWriter from the
// terminal description's strings, so that the terminal keeps its rendition
// from one update to the next. curses' own screen stays blank and untouched,
// so that reading keys never makes curses redraw. Keys are read without
// waiting and translated into PC key presses. Input that ends (end of file,
// a read error, a hung-up terminal) closes the keyboard: no descriptor is
// offered to wait on any more, so nothing spins on a descriptor that stays
// readable with nothing to read. Ctrl-L is no key for the program: it clears
// the terminal and paints the latest page anew. The terminal's own settings
// come back on every way out: the destructor, a normal end, a termination
// signal or a crash. Ctrl-Z gives them back too, while the program is
// stopped: the program's modes and the alternate screen come back when it
// continues, and the next show or key read repaints every cell. (curses' own
// handling of the stop is not used: it would blank the terminal where the
// program is never stopped, and leave the page writer believing the page
// still shows.)
#pragma once

#include <termios.h>

#include <array>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "platform/cells.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/terminal_output.h"

struct screen;  // ncurses' SCREEN

namespace quindle {

class TerminalSession : public Console, public Keyboard {
 public:
  // The controlling terminal on stdin and stdout, with $TERM. Also installs the
  // exit signal handlers. Throws std::runtime_error when the terminal cannot
  // be set up (no terminal description for $TERM, for instance).
  TerminalSession();
  // The terminal on `in` and `out` of type `terminalType` (null for $TERM).
  TerminalSession(FILE* in, FILE* out, const char* terminalType);
  ~TerminalSession() override;
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  void show(const Page& page, const CursorPlace& cursor) override;
  void beep() override;
  void suspend() override;
  void resume() override;

  std::optional<KeyPress> read() override;
  int descriptor() const override { return inputClosed_ ? -1 : inputFd_; }
  bool closed() const override { return inputClosed_ && pending_.empty(); }

  // Whether CP437 glyphs are shown as Unicode (a UTF-8 locale).
  bool unicode() const { return unicode_; }
  // Whether the terminal is too small for the page, so that the request to
  // enlarge it is shown instead.
  bool tooSmall() const;

 private:
  void open(FILE* in, FILE* out, const char* terminalType);
  void prepareGlyphs(std::array<std::string, 256>& glyphs) const;
  void prepareRestore();
  void drawPage();
  void drawTooSmall();
  void repaintAll();
  void repaintIfContinued();
  void send(const std::string& bytes);
  void takeInput();
  bool takeCursesKeys();
  bool inputEnded(bool& gaveBack);
  static void restoreFromGuard(void* context);
  static void leaveForStop(void* context);
  static void retakeAfterStop(void* context);
  void writeFromHandler(const char* text, int length);

  ::screen* screen_ = nullptr;
  int inputFd_ = -1;
  int outputFd_ = -1;
  int undoToken_ = -1;
  volatile std::sig_atomic_t restoredByGuard_ = 0;
  volatile std::sig_atomic_t suspended_ = 0;
  bool inputClosed_ = false;
  bool unicode_ = false;
  std::unique_ptr<PageWriter> writer_;
  std::sig_atomic_t continuedSeen_ = 0;  // the count of continues already repainted for

  Page wanted_{};
  CursorPlace wantedCursor_{};
  bool havePage_ = false;
  bool showingMessage_ = false;

  std::deque<KeyPress> pending_;

  // What the exit guard writes and sets to give the terminal back, prepared
  // beforehand because it runs from a signal handler.
  char restoreText_[512] = {};
  int restoreLength_ = 0;
  struct termios savedModes_ {};
  int savedModesFd_ = -1;  // -1: no terminal modes to put back
  // What takes the terminal back after a stop, and the program's modes,
  // taken as it stops.
  char retakeText_[128] = {};
  int retakeLength_ = 0;
  struct termios programModes_ {};
  volatile std::sig_atomic_t programModesTaken_ = 0;
};

}  // namespace quindle
