/*
 * Runs the built programs as separate processes and watches them from outside. The simulator is
 * spawned directly and is ready once it prints a path; the program under test then runs from a
 * shell command line inside tmux. What happened is learnt by polling: the simulator's log for
 * commands heard, and /proc for processes whose working directory is the scratch one. Waits for
 * start, stop and commands are bounded by steady-clock deadlines, so a hung process fails a test
 * instead of blocking it.
 */
#include "kit/quindle_e2e.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "kit/built_program.h"

extern char** environ;

namespace quindle::testkit {
namespace {

constexpr int kStartTimeoutMs = 5000;
constexpr int kStopTimeoutMs = 5000;

// An unreadable file gives an empty string, the same as an empty file.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Reads from `fd` until a line feed, end of file or the deadline.
std::string readLine(int fd, std::chrono::steady_clock::time_point deadline) {
  std::string line;
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return line;
    pollfd want{fd, POLLIN, 0};
    int ready = poll(&want, 1, static_cast<int>(left.count()));
    // After an interrupting signal the remaining time is worked out afresh, so signals cannot
    // stretch the deadline.
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return line;
    char c = 0;
    // One byte at a time, so that whatever follows the line feed stays in the pipe.
    ssize_t n = ::read(fd, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || c == '\n') return line;
    line += c;
  }
}

// Reads from `fd` until end of file or the deadline.
std::string readAll(int fd, std::chrono::steady_clock::time_point deadline) {
  std::string text;
  char chunk[1024];
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return text;
    pollfd want{fd, POLLIN, 0};
    int ready = poll(&want, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return text;
    ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return text;
    text.append(chunk, static_cast<std::size_t>(n));
  }
}

// The command of one log line:
// "  seconds.micros  command[  (not understood)|  (refused: busy)]".
std::string heardCommand(const std::string& line) {
  // For "  1.250000  fa;  (refused: busy)" the time starts at 2 and the gap at 10, so the text
  // from 12 on is kept and, without its mark, gives "fa;". A line without that shape gives an
  // empty string.
  const std::size_t time = line.find_first_not_of(' ');
  const std::size_t gap = line.find("  ", time);
  if (time == std::string::npos || gap == std::string::npos) return {};
  std::string heard = line.substr(gap + 2);
  for (std::string_view mark : {"  (not understood)", "  (refused: busy)"}) {
    if (heard.ends_with(mark)) heard.resize(heard.size() - mark.size());
  }
  return heard;
}

// Follows the shell's convention, so an end by SIGTERM (15) reads as 143 and cannot be taken for a
// small exit status.
int statusCode(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

}  // namespace

SimulatorProcess::SimulatorProcess(const std::string& binary, const std::string& directory,
                                   const std::vector<std::string>& arguments) {
  int out[2];
  int err[2];
  // Close-on-exec keeps the pipes' own descriptors out of the simulator; the copies made by dup2
  // below do not carry the flag and remain as its output.
  if (pipe2(out, O_CLOEXEC) != 0) return;
  if (pipe2(err, O_CLOEXEC) != 0) {
    ::close(out[0]);
    ::close(out[1]);
    return;
  }
  std::vector<std::string> words = programCommand(binary);
  words.insert(words.end(), {"--dir", directory});
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // The pointers lead into `words`, which must not change again before the spawn.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
  pid_t pid = -1;
  int spawned = posix_spawn(&pid, words[0].c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  ::close(err[1]);
  if (spawned != 0) {
    errorText_ = binary + ": cannot start it";
    ::close(out[0]);
    ::close(err[0]);
    return;
  }
  // Set before the wait for the path, so a simulator that never gets ready is still ended by the
  // destructor.
  pid_ = pid;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartTimeoutMs);
  // End of file can arrive here only because the parent has closed its own write ends above; a
  // simulator that exits early is thus noticed without waiting out the deadline.
  slavePath_ = readLine(out[0], deadline);
  started_ = !slavePath_.empty();
  if (!started_) {
    // It ended (or hangs): its reasons are on standard error.
    errorText_ = readAll(err[0], deadline);
    if (errorText_.empty()) errorText_ = "ts440sim did not print its slave path";
  }
  ::close(out[0]);
  ::close(err[0]);
}

SimulatorProcess::~SimulatorProcess() {
  stop();
}

bool SimulatorProcess::running() {
  if (pid_ < 0) return false;
  int status = 0;
  // This call also reaps the process, and its status can be collected only once. It is therefore
  // kept in status_, and pid_ is cleared so that no later call signals or waits for a number the
  // system may have given away.
  pid_t done = waitpid(pid_, &status, WNOHANG);
  if (done == pid_) {
    status_ = statusCode(status);
    pid_ = -1;
    return false;
  }
  return done == 0;
}

bool SimulatorProcess::turnKnob() {
  // The check on pid_ matters: kill with -1 would signal every process the user may signal.
  return pid_ > 0 && kill(pid_, SIGUSR1) == 0;
}

int SimulatorProcess::stop() {
  // A repeated stop, or one after the simulator ended by itself, returns the status already kept.
  if (!running()) return status_;
  kill(pid_, SIGTERM);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStopTimeoutMs);
  while (running()) {
    if (std::chrono::steady_clock::now() >= deadline) {
      kill(pid_, SIGKILL);
      int status = 0;
      // SIGKILL cannot be caught, so this wait may block; it is repeated only when a signal
      // interrupts it. The status is then normally 137 (128 + 9).
      while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
      }
      status_ = statusCode(status);
      pid_ = -1;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return status_;
}

// The order matters: the files come first because the simulator may load DEMO.MRY as it starts,
// and the simulator comes before tmux so that the program finds its serial line. A failure leaves
// its reason in failure_ and skips the later steps.
QuindleE2e::QuindleE2e(const QuindleE2eOptions& options) {
  const std::string samples = options.sourceDirectory + "/sim/samples/";
  work_.write("quindle.def", options.configuration.empty() ? readFile(samples + "quindle.def")
                                                           : options.configuration);
  work_.write("DEMO.MRY",
              options.memoryFile.empty() ? readFile(samples + "DEMO.MRY") : options.memoryFile);

  std::vector<std::string> arguments = {"--log", simFiles_.file("ts440sim.log")};
  if (options.preloadMemories) {
    arguments.push_back("--memory-file");
    arguments.push_back(work_.file("DEMO.MRY"));
  }
  arguments.insert(arguments.end(), options.simulatorArguments.begin(),
                   options.simulatorArguments.end());
  simulatorBinary_ = options.binaryDirectory + "/ts440sim";
  simulatorArguments_ = arguments;
  simulator_ = std::make_unique<SimulatorProcess>(simulatorBinary_, work_.path(), arguments);
  if (!simulator_->started()) {
    failure_ = "the simulator did not start: " + simulator_->errorText();
    return;
  }
  // A trapped signal is the default one again in the program it starts.
  std::string command = options.afterProgram.empty() ? "" : "trap : INT QUIT; ";
  if (!options.beforeProgram.empty()) command += options.beforeProgram + "; ";
  // Prefix words, arguments and the input path are quoted so the shell takes them literally;
  // beforeProgram and afterProgram are shell code and go in as they are.
  for (const std::string& word : options.programPrefix) command += shellQuote(word) + " ";
  command += programShellCommand(options.binaryDirectory + "/quindle");
  for (const std::string& argument : options.programArguments)
    command += " " + shellQuote(argument);
  if (!options.standardInput.empty()) command += " < " + shellQuote(options.standardInput);
  if (!options.afterProgram.empty()) command += "; " + options.afterProgram + "; sleep 5";
  // Leaving the directory keeps the lingering shell out of processesWorkingIn, which goes by
  // working directory.
  if (options.startedFromShell) command += "; cd / && sleep 5";
  session_ = std::make_unique<TmuxSession>(command, work_.path(), options.environment);
  if (!session_->started()) failure_ = "tmux did not start the program";
}

QuindleE2e::~QuindleE2e() {
  session_.reset();  // quindle ends with its tmux server and lets go of COM1
  if (simulator_) simulator_->stop();
}

bool QuindleE2e::restartSimulator(const std::vector<std::string>& arguments) {
  simulator_->stop();
  // A copy, so the added arguments hold for this start only and the next restart begins from the
  // original list again.
  std::vector<std::string> all = simulatorArguments_;
  all.insert(all.end(), arguments.begin(), arguments.end());
  simulator_ = std::make_unique<SimulatorProcess>(simulatorBinary_, work_.path(), all);
  if (!simulator_->started())
    failure_ = "the simulator did not start again: " + simulator_->errorText();
  return simulator_->started();
}

bool QuindleE2e::started() const {
  return failure_.empty() && simulator_ && simulator_->started() && session_ && session_->started();
}

pid_t QuindleE2e::programPid() const {
  // Looking only in this run's scratch directory keeps a quindle started elsewhere from being
  // taken for this one.
  for (const LiveProcess& process : processesWorkingIn(work_.path())) {
    if (process.name == "quindle") return process.pid;
  }
  return -1;
}

bool QuindleE2e::waitForProgramEnd(int timeoutMs) const {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    // Checked before the deadline, so even a time-out of 0 looks once.
    if (programPid() < 0) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

std::vector<LiveProcess> processesWorkingIn(const std::string& directory) {
  std::vector<LiveProcess> found;
  char canonical[PATH_MAX];
  // The links under /proc hold resolved paths, so a directory reached through a symbolic link
  // would not match unless resolved too.
  if (realpath(directory.c_str(), canonical) == nullptr) return found;
  DIR* processes = opendir("/proc");
  if (processes == nullptr) return found;
  while (dirent* entry = readdir(processes)) {
    if (entry->d_name[0] < '1' || entry->d_name[0] > '9') continue;
    const std::string base = std::string("/proc/") + entry->d_name;
    char cwd[PATH_MAX];
    // readlink adds no terminator, hence the byte held back. It fails for a process that has just
    // ended or may not be inspected, and such a one is passed over.
    ssize_t length = readlink((base + "/cwd").c_str(), cwd, sizeof cwd - 1);
    if (length <= 0) continue;
    cwd[length] = '\0';
    if (std::strcmp(canonical, cwd) != 0) continue;
    // "pid (name) state ...": the name ends at the last ')'.
    std::string stat = readFile(base + "/stat");
    std::size_t open = stat.find('(');
    std::size_t close = stat.rfind(')');
    // The state letter stands two places after the bracket. An empty text, from a process gone
    // since the listing, is dropped here as well.
    if (open == std::string::npos || close == std::string::npos || close + 2 >= stat.size()) {
      continue;
    }
    char state = stat[close + 2];
    if (state == 'Z' || state == 'X') continue;
    const auto pid = static_cast<pid_t>(std::atoi(entry->d_name));
    found.push_back({pid, programName(pid, stat.substr(open + 1, close - open - 1))});
  }
  closedir(processes);
  return found;
}

std::string QuindleE2e::simulatorLog() const {
  return readFile(simFiles_.file("ts440sim.log"));
}

bool QuindleE2e::waitForCommand(const std::string& command, int timeoutMs) const {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    // The log is read from its start each round, so a command heard before this call counts too.
    // The whole command must match, not just its beginning.
    std::istringstream lines(simulatorLog());
    std::string line;
    while (std::getline(lines, line)) {
      if (heardCommand(line) == command) return true;
    }
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace quindle::testkit
