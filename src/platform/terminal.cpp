// Wide-character curses: the glyphs are Unicode.
#define NCURSES_WIDECHAR 1

#include "platform/terminal.h"

#include <curses.h>
#include <langinfo.h>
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

#include "platform/cp437.h"
#include "platform/exit_guard.h"
#include "platform/key_table.h"

namespace quindle {
namespace {

constexpr const char* kEnlargeMessage = "Please enlarge the terminal to at least 80 x 25";
// A lone Esc is told from the start of a key's escape sequence after this long.
constexpr int kEscapeDelayMs = 50;

// PC colour (0-7) to curses colour: the PC counts blue, green, red as bits
// 0, 1, 2; curses counts red, green, blue.
constexpr std::array<short, 8> kCursesColour = {COLOR_BLACK,  COLOR_BLUE, COLOR_GREEN,
                                                COLOR_CYAN,   COLOR_RED,  COLOR_MAGENTA,
                                                COLOR_YELLOW, COLOR_WHITE};

// How light a PC colour looks, for terminals without colour.
int lightness(int pcColour) {
  int intensity = (pcColour & 8) ? 85 : 0;
  int red = ((pcColour & 4) ? 170 : 0) + intensity;
  int green = ((pcColour & 2) ? 170 : 0) + intensity;
  int blue = ((pcColour & 1) ? 170 : 0) + intensity;
  if (pcColour == 6) green = 85;  // brown, not dark yellow
  return 299 * red + 587 * green + 114 * blue;
}

bool localeIsUtf8() {
  static std::once_flag once;
  std::call_once(once, [] { std::setlocale(LC_ALL, ""); });
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr &&
         (strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "UTF8") == 0);
}

// A terminfo string without its padding marks ("$<5>"), which only curses'
// own output routine understands.
std::string withoutPadding(const char* capability) {
  std::string text;
  if (capability == nullptr || capability == reinterpret_cast<const char*>(-1)) return text;
  std::string_view view(capability);
  for (std::size_t i = 0; i < view.size(); ++i) {
    if (view[i] == '$' && i + 1 < view.size() && view[i + 1] == '<') {
      std::size_t end = view.find('>', i);
      if (end != std::string_view::npos) {
        i = end;
        continue;
      }
    }
    text += view[i];
  }
  return text;
}

std::string capability(const char* name) {
  return withoutPadding(tigetstr(name));
}

}  // namespace

TerminalStyle terminalStyle(std::uint8_t foreground, std::uint8_t background, int colours) {
  TerminalStyle style;
  int pcForeground = foreground & 15;
  int pcBackground = background & 15;
  style.blink = (foreground & 16) != 0;
  if (colours <= 0) {
    style.reverse = lightness(pcBackground) > lightness(pcForeground);
    style.bold = pcForeground >= 8;
    return style;
  }
  style.foreground = kCursesColour[pcForeground & 7];
  style.background = kCursesColour[pcBackground & 7];
  if (colours >= 16) {
    if (pcForeground >= 8) style.foreground = static_cast<short>(style.foreground + 8);
    if (pcBackground >= 8) style.background = static_cast<short>(style.background + 8);
  } else {
    // Eight colours: the bright foregrounds are the bold ones; a bright
    // background shows as its dark version.
    style.bold = pcForeground >= 8;
  }
  return style;
}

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

  screen_ = newterm(terminalType, out, in);
  if (screen_ == nullptr) {
    const char* type = terminalType != nullptr ? terminalType : std::getenv("TERM");
    throw std::runtime_error(std::string("cannot use the terminal of type \"") +
                             (type != nullptr ? type : "") + "\"");
  }
  set_term(screen_);
  prepareRestore();
  undoToken_ = registerUndo(&TerminalSession::restoreFromGuard, this);

  cbreak();
  noecho();
  nonl();  // Enter arrives as 13
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  nodelay(stdscr, TRUE);
  scrollok(stdscr, FALSE);
  leaveok(stdscr, FALSE);
  // Every show finishes its output, even while keys are waiting.
  typeahead(-1);
  set_escdelay(kEscapeDelayMs);
  for (const KeySequence& key : extraKeySequences()) {
    // The terminal description's own meaning of a sequence wins.
    if (key_defined(key.sequence) == 0) define_key(key.sequence, key.code);
  }

  if (has_colors() && start_color() == OK) {
    // Colour pair 0 is the terminal's own colours, so that resetting the
    // colours at the end of an update needs no colours of its own.
    use_default_colors();
    colours_ = COLORS;
    pairLimit_ = std::min(COLOR_PAIRS, 32767);
  }
  prepareGlyphs();
  curs_set(0);
}

TerminalSession::~TerminalSession() {
  if (screen_ == nullptr) return;
  set_term(screen_);
  if (!restoredByGuard_) {
    curs_set(1);
    endwin();
    // The guard forgets an undo once it has run it, and may have handed the
    // slot to someone else since.
    if (!restoredByGuard_) dropUndo(undoToken_);
  }
  delscreen(screen_);
}

void TerminalSession::prepareGlyphs() {
  for (int code = 0; code < 256; ++code) {
    auto byte = static_cast<std::uint8_t>(code);
    auto glyph = static_cast<wchar_t>(cp437ToUnicode(byte));
    // A glyph the terminal would not show in exactly one cell would shift the
    // rest of its row.
    if (!unicode_ || wcwidth(glyph) != 1) glyph = static_cast<wchar_t>(cp437ToAscii(byte));
    glyphs_[code] = glyph;
  }
}

void TerminalSession::prepareRestore() {
  std::string text = capability("sgr0") + capability("op");
  if (char* move = tigetstr("cup"); move != nullptr && move != reinterpret_cast<char*>(-1)) {
    text += withoutPadding(tiparm(move, LINES - 1, 0));
  }
  text += capability("cnorm") + capability("rmkx") + capability("rmcup");
  restoreLength_ = 0;
  std::size_t length = std::min(text.size(), sizeof(restoreText_));
  std::memcpy(restoreText_, text.data(), length);
  restoreLength_ = static_cast<int>(length);
}

void TerminalSession::restoreFromGuard(void* context) {
  // Runs from a signal handler: only write and tcsetattr.
  auto* self = static_cast<TerminalSession*>(context);
  const char* text = self->restoreText_;
  int left = self->restoreLength_;
  while (left > 0) {
    ssize_t written = ::write(self->outputFd_, text, static_cast<std::size_t>(left));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) break;
    text += written;
    left -= static_cast<int>(written);
  }
  if (self->savedModesFd_ >= 0) tcsetattr(self->savedModesFd_, TCSANOW, &self->savedModes_);
  self->restoredByGuard_ = 1;
}

bool TerminalSession::tooSmall() const {
  return LINES < kScreenRows || COLS < kScreenColumns;
}

void TerminalSession::show(const Page& page, const CursorPlace& cursor) {
  wanted_ = page;
  wantedCursor_ = cursor;
  wantedCursor_.row = std::clamp(cursor.row, 1, kScreenRows);
  wantedCursor_.column = std::clamp(cursor.column, 1, kScreenColumns);
  havePage_ = true;
  if (suspended_) return;
  set_term(screen_);
  if (tooSmall()) {
    if (!showingMessage_) drawTooSmall();
    return;
  }
  if (showingMessage_) {
    showingMessage_ = false;
    werase(stdscr);
    shownValid_ = false;
  }
  drawPage();
}

short TerminalSession::pairFor(short foreground, short background) {
  short& pair = pairs_[static_cast<std::size_t>(foreground * 16 + background)];
  if (pair != 0) return pair;
  if (nextPair_ < pairLimit_ && init_pair(nextPair_, foreground, background) == OK) {
    pair = nextPair_++;
    return pair;
  }
  // No pair left: keep at least the background right.
  for (int other = 0; other < 16; ++other) {
    short candidate = pairs_[static_cast<std::size_t>(other * 16 + background)];
    if (candidate != 0) return candidate;
  }
  return 0;
}

void TerminalSession::drawPage() {
  bool changed = false;
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      int index = cellIndex(row, column);
      const Cell& cell = wanted_[index];
      if (shownValid_ && cell == shown_[index]) continue;
      TerminalStyle style = terminalStyle(cell.foreground, cell.background, colours_);
      attr_t attributes = A_NORMAL;
      if (style.bold) attributes |= A_BOLD;
      if (style.blink) attributes |= A_BLINK;
      if (style.reverse) attributes |= A_REVERSE;
      short pair = colours_ > 0 ? pairFor(style.foreground, style.background) : 0;
      wchar_t text[2] = {glyphs_[cell.glyph], L'\0'};
      cchar_t character;
      setcchar(&character, text, attributes, pair, nullptr);
      if (row - 1 == LINES - 1 && column - 1 == COLS - 1) {
        // The terminal's bottom-right cell: inserting leaves the cursor in
        // place, where adding would try to move it past the end.
        mvwins_wch(stdscr, row - 1, column - 1, &character);
      } else {
        mvwadd_wch(stdscr, row - 1, column - 1, &character);
      }
      shown_[index] = cell;
      changed = true;
    }
  }
  shownValid_ = true;
  if (!changed && wantedCursor_ == shownCursor_) return;
  curs_set(wantedCursor_.visible ? 1 : 0);
  // A hidden cursor is left where the last cell was written: moving it would
  // only cost bytes.
  leaveok(stdscr, wantedCursor_.visible ? FALSE : TRUE);
  wmove(stdscr, wantedCursor_.row - 1, wantedCursor_.column - 1);
  wnoutrefresh(stdscr);
  doupdate();
  shownCursor_ = wantedCursor_;
}

void TerminalSession::drawTooSmall() {
  werase(stdscr);
  // The message wrapped at word ends to the terminal's width.
  std::string_view message(kEnlargeMessage);
  int width = std::max(COLS, 1);
  int row = 0;
  while (!message.empty() && row < LINES) {
    std::string_view line = message.substr(0, static_cast<std::size_t>(width));
    if (line.size() < message.size()) {
      std::size_t space = line.rfind(' ');
      if (space != std::string_view::npos && space > 0) line = line.substr(0, space);
    }
    mvwaddnstr(stdscr, row, 0, line.data(), static_cast<int>(line.size()));
    message.remove_prefix(line.size());
    while (!message.empty() && message.front() == ' ') message.remove_prefix(1);
    ++row;
  }
  curs_set(0);
  wmove(stdscr, 0, 0);
  wnoutrefresh(stdscr);
  doupdate();
  showingMessage_ = true;
  shownValid_ = false;
  shownCursor_ = CursorPlace{1, 1, false};
}

void TerminalSession::repaintAll() {
  prepareRestore();  // the bottom line may have moved
  clearok(curscr, TRUE);
  werase(stdscr);
  shownValid_ = false;
  showingMessage_ = false;
  if (tooSmall()) {
    drawTooSmall();
  } else if (havePage_) {
    drawPage();
  } else {
    wnoutrefresh(stdscr);
    doupdate();
  }
}

std::optional<KeyPress> TerminalSession::read() {
  // While suspended the terminal belongs to the shell; reading would make
  // curses take it back.
  if (suspended_) return std::nullopt;
  set_term(screen_);
  // Take everything curses holds, so that it keeps no keys hidden from a
  // wait on the descriptor.
  wint_t code = 0;
  int result;
  while ((result = wget_wch(stdscr, &code)) != ERR) {
    bool cursesKey = result == KEY_CODE_YES;
    if (cursesKey && code == KEY_RESIZE) {
      repaintAll();
      continue;
    }
    if (std::optional<KeyPress> key = translateKey(cursesKey, static_cast<std::uint32_t>(code))) {
      pending_.push_back(*key);
    }
  }
  if (pending_.empty()) return std::nullopt;
  KeyPress key = pending_.front();
  pending_.pop_front();
  return key;
}

void TerminalSession::beep() {
  if (suspended_) return;
  set_term(screen_);
  ::beep();
}

void TerminalSession::suspend() {
  if (suspended_) return;
  set_term(screen_);
  def_prog_mode();
  endwin();
  suspended_ = true;
}

void TerminalSession::resume() {
  if (!suspended_) return;
  set_term(screen_);
  reset_prog_mode();
  suspended_ = false;
  // Whatever the shell left is painted over with the latest page.
  repaintAll();
}

}  // namespace quindle
