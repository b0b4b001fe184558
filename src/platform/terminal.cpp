// Wide-character curses: keys arrive as Unicode characters.
#define NCURSES_WIDECHAR 1

#include "platform/terminal.h"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cp437.h"
#include "platform/exit_guard.h"
#include "platform/key_table.h"

namespace quindle {
namespace {

constexpr const char* kEnlargeMessage = "Please enlarge the terminal to at least 80 x 25";
// Under it: the way out for an operator who cannot enlarge it.
constexpr const char* kLeaveMessage = "or press F10, Esc or q to leave";

// The keys that leave the program from the request to enlarge the terminal:
// Quit's key, Esc and q, as in other full-screen programs.
bool leavesFromTooSmall(const KeyPress& key) {
  return key == keys::function(10) || isEsc(key) || key == keys::character('q') ||
         key == keys::character('Q');
}
// Ctrl-L: repaint the whole screen. It is taken here, wherever keys are
// read, and never reaches the program.
constexpr wint_t kRepaintKey = 12;
// A lone Esc is told from the start of a key's escape sequence after this long.
constexpr int kEscapeDelayMs = 50;
// How long a signal's restore waits for the terminal to take its text.
constexpr int kRestoreRoomWaitMs = 200;

bool localeIsUtf8() {
  static std::once_flag once;
  std::call_once(once, [] { std::setlocale(LC_ALL, ""); });
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr &&
         (strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "UTF8") == 0);
}

// Stops and continues of the process (job control), counted by the SIGCONT
// handler: the terminal was someone else's meanwhile, and curses blanks it
// when the process continues.
volatile std::sig_atomic_t gContinues = 0;
struct sigaction gPreviousContinue {};

void countContinue(int signal, siginfo_t* info, void* context) {
  gContinues = gContinues + 1;
  if (gPreviousContinue.sa_flags & SA_SIGINFO) {
    if (gPreviousContinue.sa_sigaction != nullptr)
      gPreviousContinue.sa_sigaction(signal, info, context);
  } else if (gPreviousContinue.sa_handler != SIG_DFL && gPreviousContinue.sa_handler != SIG_IGN) {
    gPreviousContinue.sa_handler(signal);
  }
}

void watchContinues() {
  static std::once_flag once;
  std::call_once(once, [] {
    struct sigaction action {};
    action.sa_sigaction = &countContinue;
    action.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGCONT, &action, &gPreviousContinue);
  });
}

}  // namespace

TerminalSession::TerminalSession() {
  installExitSignalHandlers();
  open(stdin, stdout, nullptr);
}

TerminalSession::TerminalSession(FILE* in, FILE* out, const char* terminalType) {
  open(in, out, terminalType);
}

void TerminalSession::open(FILE* in, FILE* out, const char* terminalType) {
  unicode_ = localeIsUtf8();
  inputFd_ = fileno(in);
  outputFd_ = fileno(out);
  // The modes to put back from a signal handler, taken before curses changes
  // them. curses sets them on the output side.
  for (int fd : {outputFd_, inputFd_}) {
    if (fd >= 0 && tcgetattr(fd, &savedModes_) == 0) {
      savedModesFd_ = fd;
      break;
    }
  }

  const char* type = terminalType != nullptr ? terminalType : std::getenv("TERM");
  screen_ = newterm(terminalType, out, in);
  if (screen_ == nullptr) {
    throw std::runtime_error(std::string("cannot use the terminal of type \"") +
                             (type != nullptr ? type : "") + "\"");
  }
  set_term(screen_);
  TerminalCodes codes = TerminalCodes::fromTerminfo();
  if (codes.cursorTo.empty()) {
    endwin();
    delscreen(screen_);
    screen_ = nullptr;
    throw std::runtime_error(std::string("cannot use the terminal of type \"") +
                             (type != nullptr ? type : "") + "\": it cannot move its cursor");
  }
  prepareRestore();
  undoToken_ = registerUndo(&TerminalSession::restoreFromGuard, this);
  setStopSteps(&TerminalSession::leaveForStop, &TerminalSession::retakeAfterStop, this);

  cbreak();
  noecho();
  nonl();  // Enter arrives as 13
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  nodelay(stdscr, TRUE);
  scrollok(stdscr, FALSE);
  // Curses' own updates (only the one when taking the terminal back after a
  // suspend) finish their output even while keys are waiting.
  typeahead(-1);
  set_escdelay(kEscapeDelayMs);
  for (const KeySequence& key : extraKeySequences()) {
    // The terminal description's own meaning of a sequence wins.
    if (key_defined(key.sequence) == 0) define_key(key.sequence, key.code);
  }

  if (has_colors() && start_color() == OK) {
    use_default_colors();
  } else {
    codes.colours = 0;
  }
  std::array<std::string, 256> glyphs;
  prepareGlyphs(glyphs);
  writer_ = std::make_unique<PageWriter>(std::move(codes), glyphs);
  // Curses records the cursor as hidden, so that it shows it again when it
  // gives the terminal back and hides it when it takes it back.
  curs_set(0);
  // The blank stdscr counts as drawn, so that reading keys does not make
  // curses clear the terminal.
  wnoutrefresh(stdscr);
  watchContinues();
  continuedSeen_ = gContinues;
}

TerminalSession::~TerminalSession() {
  if (screen_ == nullptr) return;
  clearStopSteps(this);
  set_term(screen_);
  if (!restoredByGuard_) {
    // Curses does not know the rendition the page left.
    if (!suspended_) send(writer_->plainRendition());
    curs_set(1);
    endwin();
    // The guard forgets an undo once it has run it, and may have handed the
    // slot to someone else since.
    if (!restoredByGuard_) dropUndo(undoToken_);
  }
  delscreen(screen_);
}

void TerminalSession::prepareGlyphs(std::array<std::string, 256>& glyphs) const {
  for (int code = 0; code < 256; ++code) {
    auto byte = static_cast<std::uint8_t>(code);
    char32_t glyph = cp437ToUnicode(byte);
    // A glyph the terminal would not show in exactly one cell would shift the
    // rest of its row.
    if (!unicode_ || wcwidth(static_cast<wchar_t>(glyph)) != 1) glyph = cp437ToAscii(byte);
    glyphs[static_cast<std::size_t>(code)] = utf8(glyph);
  }
}

void TerminalSession::prepareRestore() {
  // Insert mode and automatic margins go back to normal too, in case the
  // bottom-right cell was being written.
  std::string text = terminfoString("rmir") + terminfoString("sgr0") + terminfoString("op");
  if (tigetflag("am") > 0) text += terminfoString("smam");
  text += terminfoFill(terminfoString("cup"), LINES - 1, 0);
  text += terminfoString("cnorm") + terminfoString("rmkx") + terminfoString("rmcup");
  restoreLength_ = 0;
  std::size_t length = std::min(text.size(), sizeof(restoreText_));
  std::memcpy(restoreText_, text.data(), length);
  restoreLength_ = static_cast<int>(length);
  // As curses takes the terminal: the alternate screen, the keypad's
  // application mode, the cursor hidden.
  const std::string retake =
      terminfoString("smcup") + terminfoString("smkx") + terminfoString("civis");
  retakeLength_ = 0;
  length = std::min(retake.size(), sizeof(retakeText_));
  std::memcpy(retakeText_, retake.data(), length);
  retakeLength_ = static_cast<int>(length);
}

// Runs from a signal handler: only fcntl, poll and write. A terminal that
// has gone fails the write at once; one that nobody reads any more (a
// stalled connection) is given a moment to take the text, then left, so the
// program still ends or stops. The writes do not block meanwhile: the
// descriptor is non-blocking for them, then as it was.
void TerminalSession::writeFromHandler(const char* text, int left) {
  const int flags = ::fcntl(outputFd_, F_GETFL);
  if (flags >= 0) ::fcntl(outputFd_, F_SETFL, flags | O_NONBLOCK);
  while (left > 0) {
    ssize_t written = ::write(outputFd_, text, static_cast<std::size_t>(left));
    if (written > 0) {
      text += written;
      left -= static_cast<int>(written);
      continue;
    }
    if (written < 0 && errno == EINTR) continue;
    if (written == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) break;
    pollfd room{outputFd_, POLLOUT, 0};
    if (::poll(&room, 1, kRestoreRoomWaitMs) <= 0) break;
  }
  if (flags >= 0) ::fcntl(outputFd_, F_SETFL, flags);
}

void TerminalSession::restoreFromGuard(void* context) {
  auto* self = static_cast<TerminalSession*>(context);
  self->writeFromHandler(self->restoreText_, self->restoreLength_);
  if (self->savedModesFd_ >= 0) tcsetattr(self->savedModesFd_, TCSANOW, &self->savedModes_);
  self->restoredByGuard_ = 1;
}

// Ctrl-Z: the terminal as it was before the program, while it is stopped.
// While the shell program has the terminal (F8) it is not the program's to
// give back.
void TerminalSession::leaveForStop(void* context) {
  auto* self = static_cast<TerminalSession*>(context);
  self->programModesTaken_ = 0;
  if (self->suspended_) return;
  if (self->savedModesFd_ >= 0 && tcgetattr(self->savedModesFd_, &self->programModes_) == 0) {
    self->programModesTaken_ = 1;
  }
  self->writeFromHandler(self->restoreText_, self->restoreLength_);
  if (self->savedModesFd_ >= 0) tcsetattr(self->savedModesFd_, TCSANOW, &self->savedModes_);
}

// Continued (or never stopped: a stop nobody could continue is dropped by
// the system): the program's modes and screen back, and everything repainted
// at the next show or key read, as after any continue.
void TerminalSession::retakeAfterStop(void* context) {
  auto* self = static_cast<TerminalSession*>(context);
  if (self->suspended_) return;
  if (self->programModesTaken_) tcsetattr(self->savedModesFd_, TCSANOW, &self->programModes_);
  self->writeFromHandler(self->retakeText_, self->retakeLength_);
  gContinues = gContinues + 1;
}

bool TerminalSession::tooSmall() const {
  return LINES < kScreenRows || COLS < kScreenColumns;
}

void TerminalSession::send(const std::string& bytes) {
  const char* text = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    ssize_t written = ::write(outputFd_, text, left);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd wait{outputFd_, POLLOUT, 0};
      poll(&wait, 1, -1);
      continue;
    }
    if (written <= 0) {
      // What reached the terminal is not known: the next show repaints.
      writer_->forget();
      return;
    }
    text += written;
    left -= static_cast<std::size_t>(written);
  }
}

void TerminalSession::repaintIfContinued() {
  std::sig_atomic_t continues = gContinues;
  if (continues == continuedSeen_) return;
  continuedSeen_ = continues;
  if (!suspended_) repaintAll();
}

void TerminalSession::show(const Page& page, const CursorPlace& cursor) {
  wanted_ = page;
  wantedCursor_ = cursor;
  wantedCursor_.row = std::clamp(cursor.row, 1, kScreenRows);
  wantedCursor_.column = std::clamp(cursor.column, 1, kScreenColumns);
  havePage_ = true;
  if (suspended_) return;
  set_term(screen_);
  if (gContinues != continuedSeen_) {
    repaintIfContinued();
    return;
  }
  if (tooSmall()) {
    if (!showingMessage_) drawTooSmall();
    return;
  }
  showingMessage_ = false;
  drawPage();
}

void TerminalSession::drawPage() {
  send(writer_->update(wanted_, wantedCursor_, LINES, COLS));
}

void TerminalSession::drawTooSmall() {
  // Each message wrapped at word ends to the terminal's width; on the last
  // row it stays out of the last column, where a glyph would scroll.
  std::vector<std::string> lines;
  int row = 0;
  for (std::string_view message :
       {std::string_view(kEnlargeMessage), std::string_view(kLeaveMessage)}) {
    while (!message.empty() && row < LINES) {
      int width = row == LINES - 1 ? COLS - 1 : COLS;
      if (width < 1) break;
      std::string_view line = message.substr(0, static_cast<std::size_t>(width));
      if (line.size() < message.size()) {
        std::size_t space = line.rfind(' ');
        if (space != std::string_view::npos && space > 0) line = line.substr(0, space);
      }
      lines.emplace_back(line);
      message.remove_prefix(line.size());
      while (!message.empty() && message.front() == ' ') message.remove_prefix(1);
      ++row;
    }
  }
  send(writer_->message(lines, LINES));
  showingMessage_ = true;
}

void TerminalSession::repaintAll() {
  prepareRestore();  // the bottom line may have moved
  // A resize leaves stdscr touched; counting it as drawn again keeps curses
  // from clearing the terminal at the next key read.
  wnoutrefresh(stdscr);
  writer_->forget();
  showingMessage_ = false;
  if (tooSmall()) {
    drawTooSmall();
  } else if (havePage_) {
    drawPage();
  } else {
    send(writer_->message({}, LINES));
  }
}

std::optional<KeyPress> TerminalSession::read() {
  // While suspended the terminal belongs to the shell; reading would make
  // curses take it back.
  if (suspended_) return std::nullopt;
  set_term(screen_);
  repaintIfContinued();
  if (!inputClosed_) takeInput();
  if (pending_.empty()) return std::nullopt;
  KeyPress key = pending_.front();
  pending_.pop_front();
  return key;
}

void TerminalSession::takeInput() {
  // curses reports the end of its input as "no key" too.
  if (takeCursesKeys()) return;
  bool gaveBack = false;
  if (inputEnded(gaveBack)) {
    inputClosed_ = true;
  } else if (gaveBack) {
    takeCursesKeys();
  }
}

bool TerminalSession::takeCursesKeys() {
  // Take everything curses holds, so that it keeps no keys hidden from a
  // wait on the descriptor.
  wint_t code = 0;
  int result;
  bool readSomething = false;
  while ((result = wget_wch(stdscr, &code)) != ERR) {
    readSomething = true;
    bool cursesKey = result == KEY_CODE_YES;
    if (cursesKey && code == KEY_RESIZE) {
      repaintAll();
      continue;
    }
    // Ctrl-L, as in full-screen programs generally: whatever else wrote over
    // the terminal (a message of the system, another program's output) goes,
    // since nothing of what it is believed to show is trusted any more.
    if (!cursesKey && code == kRepaintKey) {
      repaintAll();
      continue;
    }
    if (std::optional<KeyPress> key = translateKey(cursesKey, static_cast<std::uint32_t>(code))) {
      if (showingMessage_ && leavesFromTooSmall(*key)) {
        // The operator leaves without seeing the page: the program ends as
        // when its input ends, from wherever it waits (the radio put on
        // receive, the terminal given back). Keys not yet taken are dropped.
        pending_.clear();
        inputClosed_ = true;
        return true;
      }
      pending_.push_back(*key);
    }
  }
  return readSomething;
}

bool TerminalSession::inputEnded(bool& gaveBack) {
  // curses has just read all there was. Input that still counts as readable
  // now, with nothing in it, is at its end (or in error, or hung up): a
  // terminal that merely has no key waiting is not readable.
  pollfd input{inputFd_, POLLIN, 0};
  int ready;
  do {
    ready = ::poll(&input, 1, 0);
  } while (ready < 0 && errno == EINTR);
  if (ready <= 0) return false;
  if ((input.revents & POLLNVAL) != 0) return true;
  int waiting = 0;
  if (::ioctl(inputFd_, FIONREAD, &waiting) == 0) return waiting == 0;
  // Input that cannot count what it holds (/dev/null, for one) is read: it
  // is readable, so this does not block. A character that did come goes
  // back to curses (`gaveBack`).
  unsigned char byte = 0;
  ssize_t got;
  do {
    got = ::read(inputFd_, &byte, 1);
  } while (got < 0 && errno == EINTR);
  if (got == 1) {
    gaveBack = ungetch(byte) == OK;
    return false;
  }
  return got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
}

void TerminalSession::beep() {
  if (suspended_) return;
  set_term(screen_);
  ::beep();
}

void TerminalSession::suspend() {
  if (suspended_) return;
  set_term(screen_);
  // Curses does not know the rendition the page left.
  send(writer_->plainRendition());
  def_prog_mode();
  endwin();
  writer_->forget();
  suspended_ = 1;
}

void TerminalSession::resume() {
  if (!suspended_) return;
  set_term(screen_);
  reset_prog_mode();
  // Curses' own update takes the terminal back (the alternate screen, the
  // keypad, the hidden cursor) and clears it; stdscr is blank, so that is all.
  doupdate();
  suspended_ = 0;
  // Whatever the shell left is painted over with the latest page.
  repaintAll();
}

}  // namespace quindle
