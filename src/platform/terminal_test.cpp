#include "platform/terminal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <cwchar>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "kit/scratch_directory.h"
#include "kit/terminal_model.h"
#include "platform/cp437.h"
#include "platform/terminal_output.h"

namespace quindle {
namespace {

struct StyleCase {
  std::uint8_t foreground;
  std::uint8_t background;
  int colours;
  TerminalStyle expected;  // {foreground, background, bold, blink, reverse}
};

// Curses numbers: 0 black, 1 red, 2 green, 3 yellow, 4 blue, 5 magenta,
// 6 cyan, 7 white, +8 bright.
const StyleCase kStyleCases[] = {
    // The PC order is blue-green-red, curses' red-green-blue.
    {1, 0, 16, {4, 0, false, false, false}},     // blue
    {4, 0, 16, {1, 0, false, false, false}},     // red
    {3, 6, 16, {6, 3, false, false, false}},     // cyan on brown
    {7, 1, 16, {7, 4, false, false, false}},     // light grey on blue
    {14, 9, 16, {11, 12, false, false, false}},  // yellow on light blue
    {8, 15, 256, {8, 15, false, false, false}},  // dark grey on white
    // Eight colours: bright foregrounds are bold, bright backgrounds dark.
    {14, 1, 8, {3, 4, true, false, false}},
    {0, 12, 8, {0, 1, false, false, false}},
    // Foreground 16-31 blinks.
    {20, 7, 16, {1, 7, false, true, false}},
    {31, 0, 8, {7, 0, true, true, false}},
    // No colour: reverse where the background is the lighter.
    {0, 7, 0, {7, 0, false, false, true}},
    {1, 3, 0, {7, 0, false, false, true}},
    {7, 0, 0, {7, 0, false, false, false}},
    {15, 1, 0, {7, 0, true, false, false}},
    // Values out of range are masked, not used as they are.
    {255, 255, 16, {15, 15, false, true, false}},
};

TEST(TerminalStyleTest, PcColoursOnTheTerminalsColours) {
  for (const StyleCase& c : kStyleCases) {
    SCOPED_TRACE(testing::Message() << "foreground " << int{c.foreground} << ", background "
                                    << int{c.background} << ", " << c.colours << " colours");
    EXPECT_EQ(terminalStyle(c.foreground, c.background, c.colours), c.expected);
  }
}

using testkit::ScreenModel;

// How a cell must look on the modelled terminal, worked out from the cell
// alone: its glyph, and its colours as the terminal's colour numbers.
ScreenModel::Glyph expectedGlyph(const Cell& cell, int colours,
                                 const std::function<char32_t(std::uint8_t)>& glyphOf) {
  TerminalStyle style = terminalStyle(cell.foreground, cell.background, colours);
  ScreenModel::Style shown{-1, -1, style.bold, style.blink, style.reverse};
  if (colours > 0) {
    shown.foreground = style.foreground;
    shown.background = style.background;
  }
  return ScreenModel::Glyph{glyphOf(cell.glyph), shown};
}

// Every difference between the page and the model's screen, and whatever
// else is wrong with the screen: scrolling, unknown sequences, the cursor
// (its visibility only on a terminal that `canHide` it). Cells outside the
// page must be blank when `blankOutside`.
std::vector<std::string> differences(const ScreenModel& model, const Page& page,
                                     const CursorPlace& cursor, int colours,
                                     const std::function<char32_t(std::uint8_t)>& glyphOf,
                                     bool blankOutside, bool canHide) {
  std::vector<std::string> found;
  for (int row = 0; row < model.rows(); ++row) {
    for (int column = 0; column < model.columns(); ++column) {
      const ScreenModel::Glyph& shown = model.at(row, column);
      std::string place =
          "row " + std::to_string(row + 1) + " column " + std::to_string(column + 1) + ": ";
      if (row >= kScreenRows || column >= kScreenColumns) {
        if (blankOutside && !(shown == ScreenModel::Glyph{})) {
          found.push_back(place + "outside the page, not blank in the terminal's own colours");
        }
        continue;
      }
      ScreenModel::Glyph wanted =
          expectedGlyph(page[cellIndex(row + 1, column + 1)], colours, glyphOf);
      if (shown == wanted) continue;
      found.push_back(
          place + "shows " + utf8(shown.character) + " fg " +
          std::to_string(shown.style.foreground) + " bg " + std::to_string(shown.style.background) +
          (shown.style.bold ? " bold" : "") + (shown.style.blink ? " blink" : "") +
          (shown.style.reverse ? " reverse" : "") + ", wanted " + utf8(wanted.character) + " fg " +
          std::to_string(wanted.style.foreground) + " bg " +
          std::to_string(wanted.style.background) + (wanted.style.bold ? " bold" : "") +
          (wanted.style.blink ? " blink" : "") + (wanted.style.reverse ? " reverse" : ""));
    }
  }
  if (model.scrolls() != 0) found.push_back("scrolled " + std::to_string(model.scrolls()));
  for (const std::string& sequence : model.unknown()) found.push_back("unknown " + sequence);
  if (canHide && model.cursorVisible() != cursor.visible) found.push_back("cursor visibility");
  if (cursor.visible &&
      (model.cursorRow() != cursor.row - 1 || model.cursorColumn() != cursor.column - 1)) {
    found.push_back("cursor at row " + std::to_string(model.cursorRow() + 1) + " column " +
                    std::to_string(model.cursorColumn() + 1));
  }
  if (found.size() > 12) found.resize(12);
  return found;
}

// Whether `bytes` set a rendition (an SGR sequence).
bool setsRendition(const std::string& bytes) {
  for (std::size_t at = bytes.find("\033["); at != std::string::npos;
       at = bytes.find("\033[", at + 1)) {
    std::size_t end = at + 2;
    while (end < bytes.size() &&
           (std::isdigit(static_cast<unsigned char>(bytes[end])) || bytes[end] == ';')) {
      ++end;
    }
    if (end < bytes.size() && bytes[end] == 'm') return true;
  }
  return false;
}

// Pages from a fixed sequence of numbers, so that every run sees the same.
class PageMaker {
 public:
  std::uint32_t next() {
    state_ = state_ * 1664525u + 1013904223u;
    return state_ >> 8;
  }
  Cell anyCell() {
    return Cell{static_cast<std::uint8_t>(next() % 256), static_cast<std::uint8_t>(next() % 32),
                static_cast<std::uint8_t>(next() % 16)};
  }
  Page anyPage() {
    Page page;
    for (Cell& cell : page) cell = anyCell();
    return page;
  }
  void changeSome(Page& page, int count) {
    for (int i = 0; i < count; ++i) page[next() % page.size()] = anyCell();
  }

 private:
  std::uint32_t state_ = 12345;
};

// A TerminalSession on a pseudo-terminal of a given size and terminal type,
// with everything the session writes collected from the other side.
class PtyTerminal {
 public:
  // The keys come from `input` (which it then owns) instead of the
  // pseudo-terminal when it is given.
  PtyTerminal(int rows, int columns, const char* terminalType = "xterm", FILE* input = nullptr) {
    winsize size{static_cast<unsigned short>(rows), static_cast<unsigned short>(columns), 0, 0};
    in_ = input;
    if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) return;
    if (in_ == nullptr) in_ = fdopen(dup(slave_), "r");
    out_ = fdopen(dup(slave_), "w");
    reader_ = std::thread([this] { collect(); });
    session_ = std::make_unique<TerminalSession>(in_, out_, terminalType);
  }
  ~PtyTerminal() {
    session_.reset();
    stop_ = true;
    if (reader_.joinable()) reader_.join();
    if (in_ != nullptr) fclose(in_);
    if (out_ != nullptr) fclose(out_);
    if (slave_ >= 0) close(slave_);
    if (master_ >= 0) close(master_);
  }

  bool ready() const { return session_ != nullptr; }
  TerminalSession& session() { return *session_; }
  void endSession() { session_.reset(); }
  // The other end goes away, as a closed terminal window or a dropped
  // connection takes it.
  void hangUp() {
    stop_ = true;
    if (reader_.joinable()) reader_.join();
    if (master_ >= 0) close(master_);
    master_ = -1;
  }

  // Everything written since the last call, once nothing more has come for
  // a while.
  std::string takeOutput() {
    std::size_t seen = std::string::npos;
    for (int round = 0; round < 100; ++round) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      std::lock_guard lock(mutex_);
      if (output_.size() == seen) break;
      seen = output_.size();
    }
    std::lock_guard lock(mutex_);
    std::string text;
    text.swap(output_);
    return text;
  }
  void type(const std::string& bytes) {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  void resize(int rows, int columns) {
    winsize size{static_cast<unsigned short>(rows), static_cast<unsigned short>(columns), 0, 0};
    ioctl(master_, TIOCSWINSZ, &size);
    // The pseudo-terminal is not the test's controlling terminal, so the
    // kernel tells nobody; curses learns of it from the signal.
    raise(SIGWINCH);
  }
  std::optional<KeyPress> readKey(int timeoutMs) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      if (std::optional<KeyPress> key = session_->read()) return key;
      if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
      pollfd wait{session_->descriptor(), POLLIN, 0};
      poll(&wait, 1, 10);
    }
  }

 private:
  void collect() {
    char buffer[4096];
    while (!stop_) {
      pollfd wait{master_, POLLIN, 0};
      if (poll(&wait, 1, 10) <= 0) continue;
      ssize_t got = ::read(master_, buffer, sizeof buffer);
      if (got <= 0) continue;
      std::lock_guard lock(mutex_);
      output_.append(buffer, static_cast<std::size_t>(got));
    }
  }

  int master_ = -1;
  int slave_ = -1;
  FILE* in_ = nullptr;
  FILE* out_ = nullptr;
  std::unique_ptr<TerminalSession> session_;
  std::thread reader_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::string output_;
};

Page pageWithText(const std::string& text) {
  Page page{};
  for (std::size_t i = 0; i < text.size(); ++i) {
    page[i] = Cell{static_cast<std::uint8_t>(text[i]), 7, 0};
  }
  return page;
}

// The strings of the description of `terminalType`: curses' current terminal
// is the one of the session just made.
TerminalCodes codesOf(const char* terminalType) {
  PtyTerminal terminal(25, 80, terminalType);
  return terminal.ready() ? TerminalCodes::fromTerminfo() : TerminalCodes{};
}

std::array<std::string, 256> unicodeGlyphs() {
  std::array<std::string, 256> glyphs;
  for (int code = 0; code < 256; ++code) {
    glyphs[static_cast<std::size_t>(code)] = utf8(cp437ToUnicode(static_cast<std::uint8_t>(code)));
  }
  return glyphs;
}

struct WriterCase {
  const char* name;
  const char* terminalType;
  void (*adjust)(TerminalCodes&);  // null: the description as it is
  int rows;
  int columns;
  bool movesKeepRendition = true;  // false: moves cost a rendition reset, so no byte limits
};

// The descriptions draw the bottom-right cell in different ways: with the
// margins off (xterm, linux, vt100), in insert mode (screen), by inserting a
// cell (ansi, and the reduced descriptions), or by relying on the late wrap.
const WriterCase kWriterCases[] = {
    {"xterm with 256 colours", "xterm-256color", nullptr, 25, 80},
    {"xterm with 8 colours", "xterm", nullptr, 25, 80},
    {"screen", "screen", nullptr, 25, 80},
    {"tmux", "tmux-256color", nullptr, 25, 80},
    {"Linux console", "linux", nullptr, 25, 80},
    {"ansi: wraps at once", "ansi", nullptr, 25, 80},
    {"vt100: no colour", "vt100", nullptr, 25, 80},
    {"vt220: no colour", "vt220", nullptr, 25, 80},
    {"a terminal larger than the page", "xterm-256color", nullptr, 30, 100},
    {"a terminal as high as the page, wider", "screen", nullptr, 25, 81},
    {"a terminal as wide as the page, higher", "screen", nullptr, 26, 80},
    {"the corner by ich1", "linux",
     [](TerminalCodes& c) {
       c.marginsOff.clear();
       c.insertOn.clear();
     },
     25, 80},
    {"the corner by ich", "xterm",
     [](TerminalCodes& c) {
       c.marginsOff.clear();
       c.insertOn.clear();
     },
     25, 80},
    {"the corner by the late wrap", "xterm",
     [](TerminalCodes& c) {
       c.marginsOff.clear();
       c.insertOn.clear();
       c.insertCells.clear();
     },
     25, 80},
    {"no automatic margins", "xterm-256color", [](TerminalCodes& c) { c.autoMargins = false; }, 25,
     80},
    {"moves need the attributes off", "xterm",
     [](TerminalCodes& c) { c.movesKeepRendition = false; }, 25, 80, false},
    {"only cup moves the cursor", "xterm-256color",
     [](TerminalCodes& c) {
       c.right.clear();
       c.right1.clear();
       c.left.clear();
       c.left1.clear();
       c.columnTo.clear();
       c.carriageReturn.clear();
       c.down1.clear();
     },
     25, 80},
    {"colours by setf and setb", "xterm",
     [](TerminalCodes& c) {
       c.foreground.clear();
       c.background.clear();
     },
     25, 80},
    {"no clear", "xterm-256color", [](TerminalCodes& c) { c.clearScreen.clear(); }, 25, 80},
};

constexpr std::size_t kAnySize = std::string::npos;

struct WriterStep {
  const char* what;
  void (*change)(Page&, CursorPlace&, PageMaker&);
  std::size_t maxBytes;  // kAnySize: no limit
  bool noRendition;      // the bytes set no rendition
  bool someoneElseDrew;  // the terminal was someone else's before this step
};

const WriterStep kWriterSteps[] = {
    {"a page of any glyphs and colours",
     [](Page& p, CursorPlace&, PageMaker& m) { p = m.anyPage(); }, kAnySize, false, false},
    {"nothing changed", [](Page&, CursorPlace&, PageMaker&) {}, 0, true, false},
    {"cells here and there", [](Page& p, CursorPlace&, PageMaker& m) { m.changeSome(p, 40); },
     kAnySize, false, false},
    {"the bottom-right cell",
     [](Page& p, CursorPlace&, PageMaker&) {
       p[cellIndex(25, 80)] = Cell{0xBC, 15, 4};
     },
     kAnySize, false, false},
    {"the cell left of it",
     [](Page& p, CursorPlace&, PageMaker&) {
       p[cellIndex(25, 79)] = Cell{0xCD, 14, 2};
     },
     kAnySize, false, false},
    {"both, and the cell above the corner",
     [](Page& p, CursorPlace&, PageMaker&) {
       p[cellIndex(25, 80)] = Cell{'x', 20, 7};
       p[cellIndex(25, 79)] = Cell{'y', 0, 7};
       p[cellIndex(24, 80)] = Cell{'z', 9, 0};
     },
     kAnySize, false, false},
    {"a visible cursor in the bottom-right cell",
     [](Page& p, CursorPlace& c, PageMaker& m) {
       c = CursorPlace{25, 80, true};
       p[cellIndex(1, 1)] = m.anyCell();
     },
     kAnySize, false, false},
    {"the cursor moved alone",
     [](Page&, CursorPlace& c, PageMaker&) {
       c = CursorPlace{7, 33, true};
     },
     kAnySize, true, false},
    {"a row changed, the cursor hidden again",
     [](Page& p, CursorPlace& c, PageMaker& m) {
       c.visible = false;
       for (int column = 1; column <= kScreenColumns; ++column) {
         p[cellIndex(13, column)] = m.anyCell();
       }
     },
     kAnySize, false, false},
    // 2000 one-byte glyphs, one colour: no rendition changes or moves between
    // the cells of a row.
    {"every cell in one colour",
     [](Page& p, CursorPlace&, PageMaker& m) {
       for (Cell& cell : p) cell = Cell{static_cast<std::uint8_t>('a' + m.next() % 26), 7, 1};
     },
     2000 + 100, false, false},
    {"one cell in the colours the terminal has",
     [](Page& p, CursorPlace&, PageMaker&) {
       p[cellIndex(12, 40)] = Cell{'Q', 7, 1};
     },
     12, true, false},
    {"one cell in other colours",
     [](Page& p, CursorPlace&, PageMaker&) {
       p[cellIndex(3, 5)] = Cell{'R', 14, 4};
     },
     40, false, false},
    {"one cell two on, in those colours",
     [](Page& p, CursorPlace&, PageMaker&) {
       p[cellIndex(3, 7)] = Cell{'S', 14, 4};
     },
     12, true, false},
    {"the cell between, in the first colours",
     [](Page& p, CursorPlace&, PageMaker&) {
       p[cellIndex(3, 6)] = Cell{'T', 7, 1};
     },
     40, false, false},
    {"the same page after someone else drew", [](Page&, CursorPlace&, PageMaker&) {}, kAnySize,
     false, true},
    {"a page of any glyphs and colours again",
     [](Page& p, CursorPlace&, PageMaker& m) { p = m.anyPage(); }, kAnySize, false, false},
};

TEST(TerminalOutputTest, TheTerminalShowsThePageWantedAfterEveryUpdate) {
  std::array<std::string, 256> glyphs = unicodeGlyphs();
  for (const WriterCase& c : kWriterCases) {
    SCOPED_TRACE(c.name);
    TerminalCodes codes = codesOf(c.terminalType);
    ASSERT_FALSE(codes.cursorTo.empty());
    if (c.adjust != nullptr) c.adjust(codes);
    PageWriter writer(codes, glyphs);
    ScreenModel model(c.rows, c.columns, codes.autoMargins, codes.lateWrap);
    bool hides = !codes.hideCursor.empty() && !codes.showCursor.empty();
    PageMaker maker;
    Page page{};
    CursorPlace cursor{};
    for (const WriterStep& step : kWriterSteps) {
      SCOPED_TRACE(step.what);
      step.change(page, cursor, maker);
      if (step.someoneElseDrew) {
        writer.forget();
        model.scribble();
        model.feed("\033[1;5;7;33;45m\033[5;5H");
      }
      std::string bytes = writer.update(page, cursor, c.rows, c.columns);
      model.feed(bytes);
      EXPECT_EQ(differences(model, page, cursor, codes.colours, cp437ToUnicode,
                            !codes.clearScreen.empty(), hides),
                std::vector<std::string>{});
      if (!c.movesKeepRendition) continue;
      if (step.maxBytes != kAnySize) {
        EXPECT_LE(bytes.size(), step.maxBytes) << testing::PrintToString(bytes);
      }
      if (step.noRendition) {
        EXPECT_FALSE(setsRendition(bytes)) << testing::PrintToString(bytes);
      }
    }
  }
}

// The request to enlarge the terminal, wrapped to the terminal's width, on
// terminals that scroll as soon as their last cell is written (ansi) or with
// the next glyph after it (xterm). Then the page, once there is room.
TEST(TerminalSessionTest, TheRequestToEnlargeFitsWithoutScrollingAndThePageFollows) {
  struct SizeCase {
    const char* terminalType;
    int rows;
    int columns;
    std::string shown;  // the rows read one after the other, with spaces between
  };
  const std::string kLeave = "or press F10, Esc or q to leave";
  const SizeCase cases[] = {
      {"ansi", 1, 47, "Please enlarge the terminal to at least 80 x"},  // not the last cell
      {"ansi", 2, 47, "Please enlarge the terminal to at least 80 x 25 " + kLeave},
      {"ansi", 3, 10, "Please enlarge the"},
      {"xterm", 24, 80, "Please enlarge the terminal to at least 80 x 25 " + kLeave},
      {"xterm", 25, 79, "Please enlarge the terminal to at least 80 x 25 " + kLeave},
  };
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.terminalType << " " << c.rows << " x " << c.columns);
    PtyTerminal terminal(c.rows, c.columns, c.terminalType);
    ASSERT_TRUE(terminal.ready());
    TerminalCodes codes = TerminalCodes::fromTerminfo();
    ScreenModel model(c.rows, c.columns, codes.autoMargins, codes.lateWrap);
    Page page = PageMaker().anyPage();
    terminal.session().show(page, CursorPlace{});
    model.feed(terminal.takeOutput());
    EXPECT_EQ(model.scrolls(), 0);
    EXPECT_EQ(model.unknown(), std::vector<std::string>{});
    std::string text;
    for (int row = 0; row < c.rows; ++row) {
      std::string line;
      for (int column = 0; column < c.columns; ++column)
        line += utf8(model.at(row, column).character);
      line.erase(line.find_last_not_of(' ') + 1);
      if (!line.empty()) text += (text.empty() ? "" : " ") + line;
    }
    EXPECT_EQ(text, c.shown);

    terminal.resize(25, 80);
    model.resize(25, 80);
    EXPECT_EQ(terminal.readKey(200), std::nullopt);
    model.feed(terminal.takeOutput());
    auto glyphOf = [&terminal](std::uint8_t code) -> char32_t {
      char32_t unicode = cp437ToUnicode(code);
      if (terminal.session().unicode() && wcwidth(static_cast<wchar_t>(unicode)) == 1) {
        return unicode;
      }
      return static_cast<char32_t>(cp437ToAscii(code));
    };
    EXPECT_EQ(differences(model, page, CursorPlace{}, codes.colours, glyphOf, true,
                          !codes.hideCursor.empty()),
              std::vector<std::string>{});
  }
}

TEST(TerminalSessionTest, ThePageShownStaysThePageWantedThroughKeysResizesAndSuspends) {
  for (const char* type : {"xterm-256color", "screen", "linux", "ansi"}) {
    SCOPED_TRACE(type);
    PtyTerminal terminal(25, 80, type);
    ASSERT_TRUE(terminal.ready());
    TerminalSession& session = terminal.session();
    TerminalCodes codes = TerminalCodes::fromTerminfo();
    bool hides = !codes.hideCursor.empty();
    ScreenModel model(25, 80, codes.autoMargins, codes.lateWrap);
    auto glyphOf = [&session](std::uint8_t code) -> char32_t {
      char32_t unicode = cp437ToUnicode(code);
      if (session.unicode() && wcwidth(static_cast<wchar_t>(unicode)) == 1) return unicode;
      return static_cast<char32_t>(cp437ToAscii(code));
    };
    PageMaker maker;
    Page page = maker.anyPage();
    CursorPlace cursor{};
    auto check = [&](const char* what) {
      SCOPED_TRACE(what);
      model.feed(terminal.takeOutput());
      EXPECT_EQ(differences(model, page, cursor, codes.colours, glyphOf, true, hides),
                std::vector<std::string>{});
    };
    // Reading keys must not make curses draw anything of its own (it may set
    // the keypad mode again).
    auto typeAndRead = [&](char key) {
      terminal.type(std::string(1, key));
      EXPECT_EQ(terminal.readKey(1000), keys::character(static_cast<unsigned char>(key)));
      check("a key read");
    };

    session.show(page, cursor);
    check("the first page");
    typeAndRead('a');
    maker.changeSome(page, 30);
    cursor = CursorPlace{25, 80, true};
    session.show(page, cursor);
    check("cells changed, the cursor shown");
    typeAndRead('b');

    terminal.resize(30, 100);
    model.resize(30, 100);
    EXPECT_EQ(terminal.readKey(200), std::nullopt);
    check("a larger terminal");
    typeAndRead('c');
    terminal.resize(25, 80);
    model.resize(25, 80);
    EXPECT_EQ(terminal.readKey(200), std::nullopt);
    check("80 x 25 again");
    typeAndRead('d');

    session.suspend();
    model.feed(terminal.takeOutput());
    EXPECT_TRUE(model.cursorVisible());
    maker.changeSome(page, 30);
    session.show(page, cursor);
    session.resume();
    check("resumed");
    typeAndRead('e');

    // The process was stopped and continued: curses cleared the terminal.
    model.scribble();
    raise(SIGCONT);
    session.show(page, cursor);
    check("continued");

    // The shell gets the terminal's plain rendition and its cursor, also
    // where there is no alternate screen to go back from.
    maker.changeSome(page, 30);
    session.show(page, cursor);
    check("before suspending again");
    session.suspend();
    model.feed(terminal.takeOutput());
    EXPECT_EQ(model.rendition(), ScreenModel::Style{});
    EXPECT_TRUE(model.cursorVisible());
    session.resume();
    check("resumed again");
    terminal.endSession();
    model.feed(terminal.takeOutput());
    EXPECT_EQ(model.rendition(), ScreenModel::Style{});
    EXPECT_TRUE(model.cursorVisible());
    EXPECT_EQ(model.unknown(), std::vector<std::string>{});
  }
}

TEST(TerminalSessionTest, AChangeCostsItsMoveAndGlyphAndColoursOnlyWhereTheyDiffer) {
  struct Change {
    int row;
    int column;
    Cell cell;
    std::size_t maxBytes;
    bool setsColours;
  };
  const Change changes[] = {
      {12, 40, {'Q', 7, 1}, 12, false},  // in the colours the terminal has
      {3, 5, {'R', 14, 4}, 40, true},
      {20, 70, {'S', 14, 4}, 12, false},  // those are the terminal's now
      {20, 72, {'T', 14, 4}, 6, false},   // a cell further on the row
      {20, 71, {'U', 7, 1}, 40, true},
      {1, 1, {'V', 7, 1}, 12, false},
      {25, 80, {'W', 7, 1}, 24, false},  // the bottom-right cell
  };
  for (const char* type : {"xterm-256color", "xterm", "screen"}) {
    SCOPED_TRACE(type);
    PtyTerminal terminal(25, 80, type);
    ASSERT_TRUE(terminal.ready());
    Page page;
    page.fill(Cell{'b', 7, 1});
    terminal.session().show(page, CursorPlace{});
    terminal.takeOutput();
    terminal.session().show(page, CursorPlace{});
    EXPECT_EQ(terminal.takeOutput(), "");
    for (const Change& change : changes) {
      SCOPED_TRACE(testing::Message() << "row " << change.row << " column " << change.column);
      page[cellIndex(change.row, change.column)] = change.cell;
      terminal.session().show(page, CursorPlace{});
      std::string output = terminal.takeOutput();
      EXPECT_NE(output.find(static_cast<char>(change.cell.glyph)), std::string::npos);
      EXPECT_LE(output.size(), change.maxBytes) << testing::PrintToString(output);
      EXPECT_EQ(setsRendition(output), change.setsColours) << testing::PrintToString(output);
    }
  }
}

// Text that something else wrote over the screen goes with Ctrl-L, which is
// no key for the program.
TEST(TerminalSessionTest, CtrlLPaintsTheWholePageAgainOverForeignText) {
  PtyTerminal terminal(25, 80, "xterm");
  ASSERT_TRUE(terminal.ready());
  TerminalSession& session = terminal.session();
  TerminalCodes codes = TerminalCodes::fromTerminfo();
  ScreenModel model(25, 80, codes.autoMargins, codes.lateWrap);
  auto glyphOf = [&session](std::uint8_t code) -> char32_t {
    char32_t unicode = cp437ToUnicode(code);
    if (session.unicode() && wcwidth(static_cast<wchar_t>(unicode)) == 1) return unicode;
    return static_cast<char32_t>(cp437ToAscii(code));
  };
  const Page page = PageMaker().anyPage();
  const CursorPlace cursor{20, 22, true};
  session.show(page, cursor);
  model.feed(terminal.takeOutput());
  model.feed("\033[5;10H\033[0mwall: the system goes down in 5 minutes\r\n");
  ASSERT_NE(differences(model, page, cursor, codes.colours, glyphOf, true, true),
            std::vector<std::string>{});
  session.show(page, cursor);
  EXPECT_EQ(terminal.takeOutput(), "") << "the terminal is believed to show the page";

  terminal.type("\x0c");
  EXPECT_EQ(terminal.readKey(300), std::nullopt);
  model.feed(terminal.takeOutput());
  EXPECT_EQ(differences(model, page, cursor, codes.colours, glyphOf, true, true),
            std::vector<std::string>{});
  terminal.type("x");
  EXPECT_EQ(terminal.readKey(1000), keys::character('x'));
}

TEST(TerminalSessionTest, SmallTerminalAsksToBeEnlargedAndShowsThePageOnceLargeEnough) {
  PtyTerminal terminal(20, 60);
  ASSERT_TRUE(terminal.ready());
  EXPECT_TRUE(terminal.session().tooSmall());
  terminal.session().show(pageWithText("THE PAGE"), CursorPlace{});
  std::string output = terminal.takeOutput();
  EXPECT_NE(output.find("Please enlarge the terminal to at least 80 x 25"), std::string::npos);
  EXPECT_EQ(output.find("THE PAGE"), std::string::npos);

  // Keys still arrive meanwhile.
  terminal.type("\033OP");
  EXPECT_EQ(terminal.readKey(1000), keys::function(1));

  terminal.resize(25, 80);
  EXPECT_EQ(terminal.readKey(200), std::nullopt);  // the resize is no key
  EXPECT_FALSE(terminal.session().tooSmall());
  EXPECT_NE(terminal.takeOutput().find("THE PAGE"), std::string::npos);

  terminal.resize(24, 80);
  EXPECT_EQ(terminal.readKey(200), std::nullopt);
  EXPECT_NE(terminal.takeOutput().find("Please enlarge"), std::string::npos);
}

// F10, Esc and q leave from the request to enlarge the terminal: the keyboard
// closes, so the program ends from wherever it waits. At full size they are
// keys like any other.
TEST(TerminalSessionTest, F10EscAndQLeaveFromTheRequestToEnlarge) {
  struct Case {
    const char* typed;
    int rows;
    bool leaves;
  };
  const Case cases[] = {
      {"\033[21~", 24, true},  // F10
      {"\033", 24, true},     {"q", 24, true},         {"Q", 20, true},
      {"x", 24, false},       {"\033[21~", 25, false}, {"q", 25, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << testing::PrintToString(c.typed) << " at " << c.rows);
    PtyTerminal terminal(c.rows, 80, "xterm");
    ASSERT_TRUE(terminal.ready());
    terminal.session().show(pageWithText("THE PAGE"), CursorPlace{});
    terminal.takeOutput();
    terminal.type(c.typed);
    const std::optional<KeyPress> key = terminal.readKey(300);
    EXPECT_EQ(key == std::nullopt, c.leaves);
    EXPECT_EQ(terminal.session().closed(), c.leaves);
    EXPECT_EQ(terminal.session().descriptor() == -1, c.leaves);
  }
}

TEST(TerminalSessionTest, SuspendGivesTheTerminalAwayUntilResume) {
  PtyTerminal terminal(25, 80);
  ASSERT_TRUE(terminal.ready());
  terminal.session().show(pageWithText("THE PAGE"), CursorPlace{});
  terminal.takeOutput();

  terminal.session().suspend();
  EXPECT_NE(terminal.takeOutput().find("\033[?1049l"), std::string::npos);  // alternate screen off
  terminal.session().show(pageWithText("NEW PAGE"), CursorPlace{});
  EXPECT_EQ(terminal.takeOutput(), "");
  // A key typed meanwhile belongs to the shell: reading must not take the
  // terminal back.
  terminal.type("x");
  EXPECT_EQ(terminal.session().read(), std::nullopt);
  EXPECT_EQ(terminal.takeOutput(), "x");  // the terminal's own echo

  terminal.session().resume();
  std::string output = terminal.takeOutput();
  EXPECT_NE(output.find("\033[?1049h"), std::string::npos);
  EXPECT_NE(output.find("NEW PAGE"), std::string::npos) << testing::PrintToString(output);
  EXPECT_EQ(terminal.readKey(1000), keys::character('x'));
}

TEST(TerminalSessionTest, ReadTakesEveryKeyCursesHasBuffered) {
  PtyTerminal terminal(25, 80);
  ASSERT_TRUE(terminal.ready());
  // Three keys in one write: curses reads them from the descriptor at once,
  // so after the first read() the descriptor has nothing more to report.
  terminal.type("a\033[6~b");
  EXPECT_EQ(terminal.readKey(1000), keys::character('a'));
  pollfd wait{terminal.session().descriptor(), POLLIN, 0};
  EXPECT_EQ(poll(&wait, 1, 0), 0);
  EXPECT_EQ(terminal.session().read(), keys::extended(keys::kScanPgDn));
  EXPECT_EQ(terminal.session().read(), keys::character('b'));
  EXPECT_EQ(terminal.session().read(), std::nullopt);
}

// Input that ends: keys typed before the end are read, then the keyboard is
// closed and offers no descriptor to wait on any more (at its end it would
// stay readable with nothing in it, and a wait on it would return at once for
// ever). A live terminal with no key waiting is not closed.
TEST(TerminalSessionTest, InputThatEndsClosesTheKeyboardAfterItsKeys) {
  testkit::ScratchDirectory scratch;
  struct Case {
    const char* what;
    std::function<FILE*()> input;  // null: the terminal itself
    const char* typedFirst;        // on the terminal itself, before it hangs up
    bool hangUp;
    std::string keys;
    bool closes;
  };
  const std::string file = scratch.file("keys");
  const Case cases[] = {
      {"a pipe whose writer has gone",
       [] {
         int ends[2];
         if (pipe(ends) != 0) return static_cast<FILE*>(nullptr);
         if (write(ends[1], "ab", 2) != 2) return static_cast<FILE*>(nullptr);
         close(ends[1]);
         return fdopen(ends[0], "r");
       },
       "", false, "ab", true},
      {"a file",
       [&] {
         scratch.write("keys", "xy");
         return fopen(file.c_str(), "r");
       },
       "", false, "xy", true},
      {"/dev/null", [] { return fopen("/dev/null", "r"); }, "", false, "", true},
      {"the terminal, hung up", nullptr, "q", true, "q", true},
      {"the terminal, with no key waiting", nullptr, "q", false, "q", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FILE* input = c.input ? c.input() : nullptr;
    ASSERT_TRUE(!c.input || input != nullptr);
    PtyTerminal terminal(25, 80, "xterm", input);
    ASSERT_TRUE(terminal.ready());
    TerminalSession& session = terminal.session();
    std::string keys;
    if (*c.typedFirst != '\0') {
      terminal.type(c.typedFirst);
      while (std::optional<KeyPress> key = terminal.readKey(1000)) {
        keys += static_cast<char>(key->character);
        if (keys.size() == std::strlen(c.typedFirst)) break;
      }
    }
    if (c.hangUp) terminal.hangUp();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    while (!session.closed() && std::chrono::steady_clock::now() < deadline) {
      if (std::optional<KeyPress> key = session.read()) {
        keys += static_cast<char>(key->character);
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    }
    EXPECT_EQ(keys, c.keys);
    EXPECT_EQ(session.closed(), c.closes);
    if (c.closes) {
      EXPECT_EQ(session.descriptor(), -1);
      EXPECT_EQ(session.read(), std::nullopt);
    } else {
      EXPECT_GE(session.descriptor(), 0);
    }
    // Drawing on a terminal that has gone away neither crashes nor hangs.
    session.show(pageWithText("AFTER THE END"), CursorPlace{});
    session.beep();
  }
}

}  // namespace
}  // namespace quindle
