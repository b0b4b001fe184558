#include "bench/program_bench.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "kit/quindle_e2e.h"
#include "kit/scratch_directory.h"

namespace quindle::bench {
namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// User plus system CPU seconds of process `pid`.
double cpuSecondsOf(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  std::size_t close = text.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  long utime = 0;
  long stime = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) utime = std::stol(field);
    if (i == 15) stime = std::stol(field);
  }
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Reads what the program sent to its terminal during `seconds`; `until`
// ends the read early when the text so far holds it.
std::string readTerminal(int master, double seconds, const std::string& until = "") {
  std::string text;
  auto start = Clock::now();
  char buffer[8192];
  while (secondsSince(start) < seconds) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 20) <= 0) continue;
    ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
    if (!until.empty() && text.find(until) != std::string::npos) break;
  }
  return text;
}

// The time until the program's terminal output has been quiet for `quiet`.
double secondsUntilQuiet(int master, double quiet, double limit) {
  auto start = Clock::now();
  auto last = start;
  bool any = false;
  char buffer[8192];
  while (secondsSince(start) < limit) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 1) > 0) {
      if (read(master, buffer, sizeof buffer) <= 0) break;
      last = Clock::now();
      any = true;
    } else if (any && std::chrono::duration<double>(Clock::now() - last).count() >= quiet) {
      break;
    }
  }
  return any ? std::chrono::duration<double>(last - start).count() : -1;
}

}  // namespace

bool benchmarkProgram(int idleSeconds) {
  std::string binaries = QUINDLE_BINARY_DIR;
  std::string program = binaries + "/quindle";
  if (access(program.c_str(), X_OK) != 0) {
    std::printf("program: %s not built\n", program.c_str());
    return false;
  }
  testkit::ScratchDirectory work;
  std::string samples = std::string(QUINDLE_SOURCE_DIR) + "/sim/samples/";
  for (const char* name : {"quindle.def", "DEMO.MRY"}) {
    std::ifstream in(samples + name, std::ios::binary);
    std::ostringstream contents;
    contents << in.rdbuf();
    work.write(name, contents.str());
  }
  testkit::SimulatorProcess simulator(binaries + "/ts440sim", work.path(),
                                      {"--pace", "--memory-file", work.file("DEMO.MRY")});
  if (!simulator.started()) {
    std::printf("program: the simulator did not start: %s\n", simulator.errorText().c_str());
    return false;
  }

  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  int master = -1;
  pid_t child = forkpty(&master, nullptr, nullptr, &size);
  if (child < 0) return false;
  if (child == 0) {
    if (chdir(work.path().c_str()) != 0) _exit(126);
    setenv("TERM", "xterm-256color", 1);
    setenv("LANG", "C.UTF-8", 1);
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  readTerminal(master, 10, "Press any key");
  if (write(master, " ", 1) != 1) return false;
  readTerminal(master, 3);  // the main screen and the first report

  double cpuBefore = cpuSecondsOf(child);
  auto idleStart = Clock::now();
  std::string idle = readTerminal(master, idleSeconds);
  double wall = secondsSince(idleStart);
  double cpu = cpuSecondsOf(child) - cpuBefore;
  std::printf("program idle: %.1f s, CPU %.3f s = %.3f %% (target < 1 %%)\n", wall, cpu,
              100.0 * cpu / wall);
  std::printf("program clock tick: %.1f bytes to the terminal per tick (target < 40)\n",
              static_cast<double>(idle.size()) / wall);

  // A turn of the knob: the radio's report, then "fa;", "fb;" and the memory
  // read with their replies, one after the other. The simulator paces what
  // the radio sends; the program's own 13 command characters cross the
  // pseudo-terminal at once, where a real line would add 27 ms.
  const double lineSeconds = (38 + 14 + 14 + 24) * 10.0 / 4800.0;
  double total = 0;
  const int turns = 5;
  for (int i = 0; i < turns; ++i) {
    readTerminal(master, 0.3);
    simulator.turnKnob();
    total += secondsUntilQuiet(master, 0.15, 2.0);
  }
  double latency = total / turns;
  std::printf(
      "program report to panels: %.1f ms; the radio's replies take %.1f ms on the line "
      "(target within 10 %%: %+.1f %%)\n",
      latency * 1000, lineSeconds * 1000, 100.0 * (latency - lineSeconds) / lineSeconds);

  if (write(master, "\x1b[21~", 5) != 5) std::printf("could not press F10\n");
  readTerminal(master, 2);
  kill(child, SIGTERM);
  waitpid(child, nullptr, 0);
  close(master);
  return true;
}

}  // namespace quindle::bench
