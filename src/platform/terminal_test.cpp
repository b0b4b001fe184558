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
#include <mutex>
#include <string>
#include <thread>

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

// A TerminalSession on a pseudo-terminal of a given size, with everything the
// session writes collected from the other side.
class PtyTerminal {
 public:
  PtyTerminal(int rows, int columns) {
    winsize size{static_cast<unsigned short>(rows), static_cast<unsigned short>(columns), 0, 0};
    if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) return;
    in_ = fdopen(dup(slave_), "r");
    out_ = fdopen(dup(slave_), "w");
    reader_ = std::thread([this] { collect(); });
    session_ = std::make_unique<TerminalSession>(in_, out_, "xterm");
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

TEST(TerminalSessionTest, WritesOnlyCellsThatChanged) {
  PtyTerminal terminal(25, 80);
  ASSERT_TRUE(terminal.ready());
  Page page = pageWithText("FIRST PAGE");
  terminal.session().show(page, CursorPlace{});
  EXPECT_NE(terminal.takeOutput().find("FIRST PAGE"), std::string::npos);

  terminal.session().show(page, CursorPlace{});
  EXPECT_EQ(terminal.takeOutput(), "");

  page[cellIndex(12, 40)].glyph = 'Q';
  terminal.session().show(page, CursorPlace{});
  std::string output = terminal.takeOutput();
  EXPECT_NE(output.find('Q'), std::string::npos);
  EXPECT_EQ(output.find("FIRST"), std::string::npos);
  EXPECT_LT(output.size(), 40u) << "more than the one cell: " << testing::PrintToString(output);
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

}  // namespace
}  // namespace quindle
