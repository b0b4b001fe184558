#include "kit/tmux_session.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <thread>

namespace quindle::testkit {
namespace {

constexpr int kRows = 25;
constexpr int kPollMs = 10;

// One word for TmuxSession::tmux's argument line, quoted so that it comes out
// as exactly that word whatever it holds. tmux itself takes a word ending in
// ';' as the end of a command, unless a backslash stands before the ';'.
std::string quote(std::string_view word) {
  std::string literal(word);
  if (!literal.empty() && literal.back() == ';') literal.insert(literal.size() - 1, "\\");
  std::string quoted = "'";
  for (char c : literal) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  quoted += '\'';
  return quoted;
}

// Splits an argument line into words the way a POSIX shell would for blanks,
// single quotes, double quotes and backslashes, and nothing else: no
// variables, no globbing, no command substitution.
std::vector<std::string> splitWords(std::string_view line) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (c == ' ' || c == '\t' || c == '\n') {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
      continue;
    }
    inWord = true;
    if (c == '\'') {
      for (++i; i < line.size() && line[i] != '\''; ++i) word += line[i];
    } else if (c == '"') {
      for (++i; i < line.size() && line[i] != '"'; ++i) {
        if (line[i] == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
          ++i;
        }
        word += line[i];
      }
    } else if (c == '\\' && i + 1 < line.size()) {
      word += line[++i];
    } else {
      word += c;
    }
  }
  if (inWord) words.push_back(word);
  return words;
}

struct RunResult {
  int status = -1;  // exit status, or -1 when tmux could not be run or was killed
  std::string output;
};

// Runs tmux with `arguments` directly (no shell) and collects its standard
// output. Standard input and error go to /dev/null.
RunResult runTmux(const std::vector<std::string>& arguments) {
  RunResult result;
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return result;
  std::vector<char*> argv;
  std::string program = "tmux";
  argv.push_back(program.data());
  std::vector<std::string> copies = arguments;
  for (std::string& argument : copies) argv.push_back(argument.data());
  argv.push_back(nullptr);

  pid_t child = fork();
  if (child < 0) {
    close(pipeFds[0]);
    close(pipeFds[1]);
    return result;
  }
  if (child == 0) {
    int devNull = ::open("/dev/null", O_RDWR);
    if (devNull >= 0) {
      dup2(devNull, STDIN_FILENO);
      dup2(devNull, STDERR_FILENO);
    }
    dup2(pipeFds[1], STDOUT_FILENO);
    // A test run from inside tmux must not talk to the operator's server.
    unsetenv("TMUX");
    execvp(argv[0], argv.data());
    _exit(127);
  }
  close(pipeFds[1]);
  char buffer[4096];
  for (;;) {
    ssize_t got = ::read(pipeFds[0], buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    result.output.append(buffer, static_cast<std::size_t>(got));
  }
  close(pipeFds[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return result;
  }
  if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
  return result;
}

std::string trimLineEnd(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

std::string uniqueSocketName() {
  static std::atomic<int> counter{0};
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return "quindle-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + "-" +
         std::to_string(now.tv_nsec);
}

}  // namespace

TmuxSession::TmuxSession(const std::string& command, const std::string& directory,
                         const std::map<std::string, std::string>& environment)
    : socket_(uniqueSocketName()), session_("quindle") {
  // The options are set before the session exists, so that they hold even for
  // a program that ends at once. No status line: the pane is the whole 80 x 25.
  // The command line is run by /bin/sh, whatever the user's shell.
  std::string arguments =
      "start-server ; set-option -g remain-on-exit on ; set-option -g status off"
      " ; set-option -g default-shell /bin/sh";
  arguments += " ; new-session -d -s " + quote(session_) + " -x 80 -y 25 -c " + quote(directory);
  for (const auto& [name, value] : environment) arguments += " -e " + quote(name + "=" + value);
  arguments += " -- " + quote(command);
  tmux(arguments);
  started_ = runTmux({"-L", socket_, "has-session", "-t", session_}).status == 0;
}

TmuxSession::~TmuxSession() {
  tmux("kill-server");
}

std::string TmuxSession::tmux(const std::string& arguments) const {
  // The private server, with no configuration file of the user's.
  std::vector<std::string> words = {"-L", socket_, "-f", "/dev/null"};
  for (std::string& word : splitWords(arguments)) words.push_back(std::move(word));
  return runTmux(words).output;
}

void TmuxSession::sendKeys(const std::string& keyName) {
  tmux("send-keys -t " + quote(session_) + " " + quote(keyName));
}

void TmuxSession::resize(int rows, int columns) {
  tmux("resize-window -t " + quote(session_) + " -x " + std::to_string(columns) + " -y " +
       std::to_string(rows));
}

void TmuxSession::typeText(const std::string& text) {
  if (text.empty()) return;
  tmux("send-keys -t " + quote(session_) + " -l -- " + quote(text));
}

std::vector<std::string> TmuxSession::screen() const {
  // When the program ends, tmux writes its "Pane is dead" line by moving to
  // the bottom row and feeding a line, which scrolls the main screen up by one
  // row into the history (the alternate screen keeps no history and does not
  // move). The last screen is then the last history line and the rows above
  // the message.
  std::string state;
  std::string text;
  for (int attempt = 0; attempt < 3; ++attempt) {
    std::string format = quote("#{pane_dead} #{alternate_on} #{history_size}");
    state = tmux("display-message -p -t " + quote(session_) + " " + format);
    int dead = 0, alternate = 0, history = 0;
    bool scrolledByEnd = std::sscanf(state.c_str(), "%d %d %d", &dead, &alternate, &history) == 3 &&
                         dead == 1 && alternate == 0 && history > 0;
    std::string range = scrolledByEnd ? " -S -1 -E " + std::to_string(kRows - 2) : "";
    text = tmux("capture-pane -p -t " + quote(session_) + range);
    if (tmux("display-message -p -t " + quote(session_) + " " + format) == state) break;
  }
  std::vector<std::string> rows;
  std::size_t start = 0;
  while (start < text.size() && static_cast<int>(rows.size()) < kRows) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    rows.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  rows.resize(kRows);
  return rows;
}

std::string TmuxSession::screenText() const {
  std::string text;
  for (const std::string& row : screen()) {
    if (!text.empty()) text += '\n';
    text += row;
  }
  return text;
}

bool TmuxSession::waitForText(const std::string& text, int timeoutMs) const {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    if (screenText().find(text) != std::string::npos) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
  }
}

bool TmuxSession::exited() const {
  return trimLineEnd(tmux("display-message -p -t " + quote(session_) + " '#{pane_dead}'")) == "1";
}

int TmuxSession::exitStatus() const {
  if (!exited()) return -1;
  std::string status =
      trimLineEnd(tmux("display-message -p -t " + quote(session_) + " '#{pane_dead_status}'"));
  if (status.empty()) return -1;  // ended by a signal, or tmux did not learn the status
  char* end = nullptr;
  long value = std::strtol(status.c_str(), &end, 10);
  if (end == status.c_str() || *end != '\0') return -1;
  return static_cast<int>(value);
}

bool TmuxSession::waitForExit(int timeoutMs) const {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    if (exited()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
  }
}

bool tmuxAvailable() {
  return runTmux({"-V"}).status == 0;
}

}  // namespace quindle::testkit
