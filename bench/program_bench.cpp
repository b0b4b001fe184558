#include "bench/program_bench.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kit/quindle_e2e.h"
#include "kit/scratch_directory.h"
#include "platform/serial_port.h"

namespace quindle::bench {
namespace {

using Clock = std::chrono::steady_clock;

// What a knob turn's replies take on the line as the simulator sends them
// (10 bits a character): the report, "fa;", "fb;" and the memory read.
constexpr double kReportLineSeconds = (38 + 14 + 14 + 24) * 10.0 / kLineBaud;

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

// What the system counts of process `pid`: the times it went to sleep of its
// own accord (each wait that blocked, so each wake-up that followed) and the
// CPU time it used, to the nanosecond where the system keeps that.
struct ProcessUse {
  long wakes = 0;
  double cpuSeconds = 0;
};

ProcessUse processUse(pid_t pid) {
  ProcessUse use;
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  const std::string key = "voluntary_ctxt_switches:";
  while (std::getline(status, line)) {
    if (line.compare(0, key.size(), key) == 0) use.wakes = std::stol(line.substr(key.size()));
  }
  std::ifstream schedstat("/proc/" + std::to_string(pid) + "/schedstat");
  long long runNanoseconds = -1;
  if (schedstat >> runNanoseconds && runNanoseconds >= 0) {
    use.cpuSeconds = static_cast<double>(runNanoseconds) / 1e9;
  } else {
    use.cpuSeconds = cpuSecondsOf(pid);
  }
  return use;
}

ProcessUse operator-(const ProcessUse& a, const ProcessUse& b) {
  return ProcessUse{a.wakes - b.wakes, a.cpuSeconds - b.cpuSeconds};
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

// Reads what the program sends to its terminal during `seconds`; the time
// from the call to the last output, or -1 when there was none.
double lastOutputWithin(int master, double seconds) {
  const auto start = Clock::now();
  double last = -1;
  char buffer[8192];
  while (secondsSince(start) < seconds) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 1) <= 0) continue;
    if (read(master, buffer, sizeof buffer) <= 0) break;
    last = secondsSince(start);
  }
  return last;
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

// The times (seconds since the simulator started) of the commands in its
// log that start with `prefix`.
std::vector<double> heardTimes(const std::string& logPath, const std::string& prefix) {
  std::ifstream log(logPath);
  std::vector<double> times;
  std::string line;
  while (std::getline(log, line)) {
    std::istringstream fields(line);
    double seconds = 0;
    std::string command;
    if (fields >> seconds >> command && command.compare(0, prefix.size(), prefix) == 0) {
      times.push_back(seconds);
    }
  }
  return times;
}

// Commands a second over the steady part of `times` from `first` on: the
// first and the last half second left out. 0 when too few are left.
double steadyRate(std::vector<double> times, std::size_t first) {
  times.erase(times.begin(),
              times.begin() + static_cast<std::ptrdiff_t>(std::min(first, times.size())));
  std::vector<double> steady;
  for (double t : times) {
    if (t >= times.front() + 0.5 && t <= times.back() - 0.5) steady.push_back(t);
  }
  if (steady.size() < 2) return 0;
  return static_cast<double>(steady.size() - 1) / (steady.back() - steady.front());
}

// Up starts the frequency sweep on VFO A; its steps are counted in the
// simulator's log over a few seconds, then Down pauses it and Right ends it.
// Each step is one 14-character command, so the line allows 4800 / (14 x 11)
// of them a second at the framing in use; the link paces its writes to that.
void benchmarkFrequencySweep(int master, const std::string& simulatorLog) {
  const double sweepSeconds = 4.0;
  const std::size_t before = heardTimes(simulatorLog, "FA").size();
  if (write(master, "\x1b[A", 3) != 3) {
    std::printf("program frequency sweep: could not press Up\n");
    return;
  }
  readTerminal(master, sweepSeconds);
  if (write(master, "\x1b[B", 3) != 3) std::printf("could not press Down\n");
  readTerminal(master, 0.5);
  if (write(master, "\x1b[C", 3) != 3) std::printf("could not press Right\n");
  readTerminal(master, 1.5);  // the sweep's end and the report after it

  const double rate = steadyRate(heardTimes(simulatorLog, "FA"), before);
  if (rate <= 0) {
    std::printf("program frequency sweep: too few steps heard\n");
    return;
  }
  const double limit = kLineBaud / (14.0 * kLineBitsPerCharacter);
  std::printf(
      "program frequency sweep: %.1f steps per second; the line allows %.1f for 14-character "
      "commands at %d bits a character (34.3 at 10) (target >= 99 %%: %.1f %%)\n",
      rate, limit, kLineBitsPerCharacter, 100.0 * rate / limit);
}

// A range scan at speed 99 from channel 05 to 06 of the demo file: each
// step is one 24-character memory write, so the line allows
// 4800 / (24 x 11) of them a second. F7 R starts it; Esc twice ends it and
// puts the channel back, Q leaves the menu.
void benchmarkRangeScan(int master, const std::string& simulatorLog,
                        const testkit::ScratchDirectory& work) {
  std::string scans;
  for (int i = 0; i < 12; ++i) scans += i == 6 ? "U050699" : "L000000";  // range 0 only
  work.write("scanmems.def", scans);
  const double scanSeconds = 4.0;
  const std::size_t before = heardTimes(simulatorLog, "Mw").size();
  if (write(master, "\x1b[18~", 5) != 5) {
    std::printf("program range scan: could not press F7\n");
    return;
  }
  readTerminal(master, 0.5);
  if (write(master, "R", 1) != 1) std::printf("could not press R\n");
  readTerminal(master, scanSeconds);
  if (write(master, "\x1b", 1) != 1) std::printf("could not press Esc\n");
  readTerminal(master, 0.5);
  if (write(master, "\x1b", 1) != 1) std::printf("could not press Esc\n");
  readTerminal(master, 0.5);
  if (write(master, "Q", 1) != 1) std::printf("could not press Q\n");
  readTerminal(master, 1.5);

  const double rate = steadyRate(heardTimes(simulatorLog, "Mw"), before);
  if (rate <= 0) {
    std::printf("program range scan: too few steps heard\n");
    return;
  }
  const double limit = kLineBaud / (24.0 * kLineBitsPerCharacter);
  std::printf(
      "program range scan at speed 99: %.1f steps per second; the line allows %.1f for "
      "24-character memory writes at %d bits a character (target >= 95 %%: %.1f %%)\n",
      rate, limit, kLineBitsPerCharacter, 100.0 * rate / limit);
}

// A knob kept turning: five reports a second for 30 seconds, each followed
// by the program's "fa;", "fb;" and memory read. Wake-ups are the times the
// program went to sleep and was woken (every wait that blocked); the line's
// characters, keys, the clock and the reports all count.
void benchmarkBusyLine(int master, pid_t child, testkit::SimulatorProcess& simulator,
                       const std::string& simulatorLog) {
  const double seconds = 30;
  const double period = 0.2;
  const std::size_t askedBefore = heardTimes(simulatorLog, "fa").size();
  const ProcessUse before = processUse(child);
  const auto start = Clock::now();
  int turns = 0;
  std::vector<double> latencies;  // from each turn to the last output before the next
  while (secondsSince(start) < seconds) {
    simulator.turnKnob();
    ++turns;
    const double latency = lastOutputWithin(master, period * turns - secondsSince(start));
    if (latency >= 0) latencies.push_back(latency);
  }
  std::sort(latencies.begin(), latencies.end());
  const double latency = latencies.empty() ? 0 : latencies[latencies.size() / 2];
  readTerminal(master, 0.5);  // the last report's exchanges
  const double wall = secondsSince(start);
  const ProcessUse used = processUse(child) - before;
  const auto taken = static_cast<double>(heardTimes(simulatorLog, "fa").size() - askedBefore);
  std::printf(
      "program busy line: %.0f s of %d knob turns, %.0f reports taken in; %.1f wake-ups a second "
      "(target <= 60), %.1f per report; CPU %.3f %% (target < 0.3 %%), %.3f ms per report; "
      "report to panels %.1f ms (median; target within 2 %% of the line: %+.1f %%)\n",
      wall, turns, taken, static_cast<double>(used.wakes) / wall,
      taken > 0 ? static_cast<double>(used.wakes) / taken : 0.0, 100.0 * used.cpuSeconds / wall,
      taken > 0 ? used.cpuSeconds * 1000 / taken : 0.0, latency * 1000,
      100.0 * (latency - kReportLineSeconds) / kReportLineSeconds);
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
  testkit::ScratchDirectory simFiles;  // the simulator's log, out of the program's way
  const std::string simulatorLog = simFiles.file("ts440sim.log");
  testkit::SimulatorProcess simulator(
      binaries + "/ts440sim", work.path(),
      {"--pace", "--memory-file", work.file("DEMO.MRY"), "--log", simulatorLog});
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
  // pseudo-terminal at once, where a real line would add 30 ms (11 bits a
  // character).
  const int turns = 10;
  std::vector<double> latencies;
  ProcessUse turnsUse;
  for (int i = 0; i < turns; ++i) {
    readTerminal(master, 0.3);
    const ProcessUse before = processUse(child);
    simulator.turnKnob();
    latencies.push_back(secondsUntilQuiet(master, 0.15, 2.0));
    const ProcessUse used = processUse(child) - before;
    turnsUse.wakes += used.wakes;
    turnsUse.cpuSeconds += used.cpuSeconds;
  }
  std::sort(latencies.begin(), latencies.end());
  const double latency = latencies[latencies.size() / 2];
  std::printf(
      "program report to panels: %.1f ms (median of %d); the radio's replies take %.1f ms on the "
      "line (target within 2 %%: %+.1f %%); per report %.1f wake-ups, "
      "%.3f ms CPU\n",
      latency * 1000, turns, kReportLineSeconds * 1000,
      100.0 * (latency - kReportLineSeconds) / kReportLineSeconds,
      static_cast<double>(turnsUse.wakes) / turns, turnsUse.cpuSeconds * 1000 / turns);

  benchmarkBusyLine(master, child, simulator, simulatorLog);
  benchmarkFrequencySweep(master, simulatorLog);
  benchmarkRangeScan(master, simulatorLog, work);

  if (write(master, "\x1b[21~", 5) != 5) std::printf("could not press F10\n");
  readTerminal(master, 2);
  kill(child, SIGTERM);
  waitpid(child, nullptr, 0);
  close(master);
  return true;
}

}  // namespace quindle::bench
