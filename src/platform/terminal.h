// The program's console and keyboard on a real terminal, through ncursesw.
//
// The terminal shows the page in its alternate screen, with CP437 glyphs in
// Unicode (or ASCII stand-ins where the locale is not UTF-8) and the PC text
// colours mapped onto the terminal's colours. Keys are read without waiting
// and translated into PC key presses. The terminal's own settings come back on
// every way out: the destructor, a normal end, a termination signal or a crash.
#pragma once

#include <termios.h>

#include <array>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <optional>

#include "platform/cells.h"
#include "platform/console.h"
#include "platform/keyboard.h"

struct screen;  // ncurses' SCREEN

namespace quindle {

// How one PC colour pair is drawn on a terminal with `colours` colours (0 for
// a terminal without colour). Colours are in curses order (black, red, green,
// yellow, blue, magenta, cyan, white, then the bright ones from 8 when the
// terminal has 16 or more).
struct TerminalStyle {
  short foreground = 7;
  short background = 0;
  bool bold = false;     // the bright foreground of a terminal with 8 colours
  bool blink = false;    // foreground 16-31
  bool reverse = false;  // a terminal without colour: background lighter than foreground
  bool operator==(const TerminalStyle&) const = default;
};
TerminalStyle terminalStyle(std::uint8_t foreground, std::uint8_t background, int colours);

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
  int descriptor() const override { return inputFd_; }

  // Whether CP437 glyphs are shown as Unicode (a UTF-8 locale).
  bool unicode() const { return unicode_; }
  // Whether the terminal is too small for the page, so that the request to
  // enlarge it is shown instead.
  bool tooSmall() const;

 private:
  void open(FILE* in, FILE* out, const char* terminalType);
  void prepareGlyphs();
  void prepareRestore();
  void drawPage();
  void drawTooSmall();
  void repaintAll();
  short pairFor(short foreground, short background);
  static void restoreFromGuard(void* context);

  ::screen* screen_ = nullptr;
  int inputFd_ = -1;
  int outputFd_ = -1;
  int undoToken_ = -1;
  volatile std::sig_atomic_t restoredByGuard_ = 0;
  bool suspended_ = false;
  bool unicode_ = false;
  int colours_ = 0;
  int pairLimit_ = 0;

  Page wanted_{};
  CursorPlace wantedCursor_{};
  bool havePage_ = false;
  Page shown_{};
  CursorPlace shownCursor_{};
  bool shownValid_ = false;  // false: the next show writes every cell
  bool showingMessage_ = false;

  std::array<wchar_t, 256> glyphs_{};
  // Colour pair numbers by curses foreground (0-15) and background (0-15);
  // 0 = not allocated yet.
  std::array<short, 256> pairs_{};
  short nextPair_ = 1;

  std::deque<KeyPress> pending_;

  // What the exit guard writes and sets to give the terminal back, prepared
  // beforehand because it runs from a signal handler.
  char restoreText_[512] = {};
  int restoreLength_ = 0;
  struct termios savedModes_ {};
  int savedModesFd_ = -1;  // -1: no terminal modes to put back
};

}  // namespace quindle
