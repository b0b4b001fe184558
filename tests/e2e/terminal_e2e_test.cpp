// The terminal layer in a real terminal: the key probe runs in tmux, keys are
// typed through tmux and the screen is read back as a person sees it. Also the
// tmux session of the test kit itself.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/types.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "kit/built_program.h"
#include "kit/tmux_session.h"

namespace quindle::testkit {
namespace {

// Runs the probe with `terminalType` (empty: tmux's own) and `locale`. When
// the probe has ended, the shell in the pane reports its exit status and
// whether tmux still has the alternate screen on and the cursor hidden.
std::unique_ptr<TmuxSession> startProbe(const std::string& terminalType = "",
                                        const std::string& locale = "C.UTF-8") {
  std::string probe = programShellCommand(std::string(QUINDLE_BINARY_DIR) + "/quindle_keyprobe");
  std::string command = terminalType.empty() ? probe : "TERM=" + terminalType + " " + probe;
  command +=
      "; echo \"probe ended: exit=$? alternate=$(tmux display -p '#{alternate_on}')"
      " cursor=$(tmux display -p '#{cursor_flag}')\"";
  return std::make_unique<TmuxSession>(command, std::string(QUINDLE_BINARY_DIR),
                                       std::map<std::string, std::string>{{"LC_ALL", locale}});
}

// Waits until row `index` (from 0) reads `expected` and returns the row.
std::string waitForRow(const TmuxSession& session, int index, const std::string& expected,
                       int timeoutMs) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    std::string row = session.screen()[index];
    if (row == expected || std::chrono::steady_clock::now() >= deadline) return row;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// Waits until row 1 reads "key N: ..." and returns the row.
std::string waitForKey(const TmuxSession& session, int count, int timeoutMs) {
  std::string prefix = "key " + std::to_string(count) + ": ";
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    std::string row = session.screen()[0];
    if (row.rfind(prefix, 0) == 0 || std::chrono::steady_clock::now() >= deadline) return row;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

class TerminalE2eTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!tmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  }
};

struct KeyCase {
  const char* tmuxName;
  const char* expected;  // as the probe shows it: "C" or "0 S"
};

constexpr KeyCase kKeys[] = {
    {"F1", "0 59"},    {"F2", "0 60"},   {"F3", "0 61"},   {"F4", "0 62"},    {"F5", "0 63"},
    {"F6", "0 64"},    {"F7", "0 65"},   {"F8", "0 66"},   {"F9", "0 67"},    {"F10", "0 68"},
    {"Up", "0 72"},    {"Down", "0 80"}, {"Left", "0 75"}, {"Right", "0 77"}, {"PPage", "0 73"},
    {"NPage", "0 81"}, {"Home", "0 71"}, {"Enter", "13"},  {"BSpace", "8"},   {"DC", "127"},
    {"Escape", "27"},
};

// tmux's own description has every key; the Linux console's lacks the
// sequences tmux sends for F1-F4, which the added sequences supply.
TEST_F(TerminalE2eTest, KeysArriveAsPcCodesAndQuitRestoresTheTerminal) {
  for (const char* terminalType : {"", "linux"}) {
    SCOPED_TRACE(std::string("TERM ") + (*terminalType ? terminalType : "of tmux"));
    auto session = startProbe(terminalType);
    ASSERT_TRUE(session->started());
    ASSERT_TRUE(session->waitForText("key 0: none", 3000)) << session->screenText();
    int count = 0;
    for (const KeyCase& key : kKeys) {
      auto sent = std::chrono::steady_clock::now();
      session->sendKeys(key.tmuxName);
      std::string row = waitForKey(*session, ++count, 2000);
      // After a wrong key the count is off for all that follow.
      ASSERT_EQ(row, "key " + std::to_string(count) + ": " + key.expected) << key.tmuxName;
      if (std::string(key.tmuxName) == "Escape") {
        // Told from a sequence by the short escape timer, not curses' default second.
        auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - sent);
        EXPECT_LT(took.count(), 900);
      }
    }
    // All those updates left the rest of the screen where it was.
    std::vector<std::string> rows = session->screen();
    EXPECT_EQ(rows[1].rfind("pid ", 0), 0u) << session->screenText();
    EXPECT_EQ(rows[24].size(), 80u * 3) << rows[24];  // 80 box glyphs of 3 bytes each
    session->typeText("q");
    EXPECT_TRUE(session->waitForText("probe ended: exit=0 alternate=0 cursor=1", 3000))
        << session->screenText();
  }
}

TEST_F(TerminalE2eTest, GlyphsAndTheBottomRightCellShowWithoutScrolling) {
  struct GlyphCase {
    const char* terminalType;
    const char* locale;
    const char* glyphRow;
    const char* bottomLine;  // one character, repeated 79 times
    const char* corner;
  };
  const GlyphCase cases[] = {
      {"", "C.UTF-8", "glyphs: ╔═╗║╚╝╦╩╠╣█▄▀↑↓§│─╡", "═", "╝"},
      {"xterm", "C.UTF-8", "glyphs: ╔═╗║╚╝╦╩╠╣█▄▀↑↓§│─╡", "═", "╝"},
      {"screen", "C.UTF-8", "glyphs: ╔═╗║╚╝╦╩╠╣█▄▀↑↓§│─╡", "═", "╝"},
      {"linux", "C.UTF-8", "glyphs: ╔═╗║╚╝╦╩╠╣█▄▀↑↓§│─╡", "═", "╝"},
      {"", "C", "glyphs: +=+|++++++###^vS|-+", "=", "+"},
  };
  for (const GlyphCase& c : cases) {
    SCOPED_TRACE(std::string("TERM ") + (*c.terminalType ? c.terminalType : "of tmux") +
                 ", LC_ALL " + c.locale);
    auto session = startProbe(c.terminalType, c.locale);
    ASSERT_TRUE(session->started());
    std::string bottom;
    for (int column = 1; column < 80; ++column) bottom += c.bottomLine;
    EXPECT_EQ(waitForRow(*session, 24, bottom + c.corner, 3000), bottom + c.corner);
    std::vector<std::string> rows = session->screen();
    EXPECT_EQ(rows[0], "key 0: none");  // nothing scrolled up
    EXPECT_EQ(rows[1].rfind("pid ", 0), 0u);
    EXPECT_EQ(rows[2], c.glyphRow);
    session->typeText("q");
    EXPECT_TRUE(session->waitForText("probe ended: exit=0", 3000)) << session->screenText();
  }
}

TEST_F(TerminalE2eTest, TerminationSignalRestoresTheTerminal) {
  auto session = startProbe();
  ASSERT_TRUE(session->started());
  ASSERT_TRUE(session->waitForText("key 0: none", 3000)) << session->screenText();
  std::string pidRow = session->screen()[1];
  ASSERT_EQ(pidRow.rfind("pid ", 0), 0u) << pidRow;
  pid_t probe = static_cast<pid_t>(std::stol(pidRow.substr(4)));
  ASSERT_GT(probe, 1);
  ASSERT_EQ(kill(probe, SIGTERM), 0);
  EXPECT_TRUE(session->waitForText("probe ended: exit=143 alternate=0 cursor=1", 3000))
      << session->screenText();
}

class TmuxSessionTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!tmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  }
};

// Quotes, a leading dash, shell syntax and a closing ';' (which tmux would take
// as the end of its command) all reach the program as typed.
TEST_F(TmuxSessionTest, TextArrivesLiterally) {
  TmuxSession session("cat", "/");
  ASSERT_TRUE(session.started());
  const std::string text = "-l it's \"so\" $HOME `date` \\ #{pane_id} ;";
  session.typeText(text);
  session.sendKeys("Enter");
  // The terminal echoes the line, then cat writes it back.
  ASSERT_TRUE(session.waitForText(text + "\n" + text, 3000)) << session.screenText();
}

TEST_F(TmuxSessionTest, LastScreenStaysAfterTheProgramEnds) {
  // The exit status is not checked: tmux 3.3a sometimes marks a pane dead
  // without ever learning how its program ended.
  // The pauses let tmux take the output in before the pane's program ends:
  // an exit or a kill right after the echo can race tmux's read (seen on a
  // loaded machine).
  const char* const commands[] = {
      "echo \"$GREETING\"; echo second; sleep 0.3; exit 3",
      "echo \"$GREETING\"; echo second; sleep 0.3; kill -KILL $$",
  };
  for (const char* command : commands) {
    SCOPED_TRACE(command);
    TmuxSession session(command, "/", {{"GREETING", "hello  world"}});
    ASSERT_TRUE(session.started());
    ASSERT_TRUE(session.waitForExit(3000));
    EXPECT_TRUE(session.exited());
    std::vector<std::string> rows = session.screen();
    ASSERT_EQ(rows.size(), 25u);
    EXPECT_EQ(rows[0], "hello  world") << session.screenText();
    EXPECT_EQ(rows[1], "second");
  }
}

}  // namespace
}  // namespace quindle::testkit
