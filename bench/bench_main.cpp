// Prints the program's speed figures; not a test. Targets:
//   a one-cell change in the colours already set: under 20 bytes to the terminal
//   10 seconds of idle waiting: under 1 % of one CPU
//   the program idle in its main loop: under 1 % CPU, under 40 bytes per clock tick
//   the radio's report to the updated panels: within 2 % of the line's own time
//   five reports a second for 30 seconds: at most 60 wake-ups a second and
//   under 0.3 % CPU
//   the frequency sweep: at least 99 % of the steps a second the line allows;
//   the range scan at speed 99: at least 95 %
//   New As and Open of a memory file: within 5 % of the line's own time
//   the rig-control port: a frequency read under 1 ms; back-to-back
//   frequency sets within 5 % of the line time of what each exchanges
// Usage: quindle_bench [idle-seconds]
#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/memory_files_bench.h"
#include "bench/program_bench.h"
#include "bench/remote_control_bench.h"
#include "kit/fake_devices.h"
#include "platform/clock_posix.h"
#include "platform/events.h"
#include "platform/terminal.h"
#include "platform/waiter_posix.h"

namespace {

using namespace quindle;

// Reads whatever the terminal side has sent so far and returns its size.
long drain(int master) {
  long total = 0;
  char buffer[65536];
  usleep(20'000);
  for (;;) {
    ssize_t n = ::read(master, buffer, sizeof buffer);
    if (n <= 0) break;
    total += n;
  }
  return total;
}

double cpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

Page filledPage(char glyph, std::uint8_t foreground, std::uint8_t background) {
  Page page;
  page.fill(Cell{static_cast<std::uint8_t>(glyph), foreground, background});
  return page;
}

}  // namespace

int main(int argc, char** argv) {
  int idleSeconds = argc > 1 ? std::atoi(argv[1]) : 10;
  int master = -1;
  int slave = -1;
  winsize size{};
  size.ws_row = kScreenRows;
  size.ws_col = kScreenColumns;
  if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) {
    std::perror("openpty");
    return 1;
  }
  fcntl(master, F_SETFL, O_NONBLOCK);
  setenv("LANG", "C.UTF-8", 1);
  FILE* in = fdopen(dup(slave), "r");
  FILE* out = fdopen(dup(slave), "w");
  {
    TerminalSession terminal(in, out, "xterm-256color");
    drain(master);

    Page page = filledPage('a', 7, 1);
    terminal.show(page, CursorPlace{1, 1, false});
    long first = drain(master);
    Page other = filledPage('b', 7, 1);
    terminal.show(other, CursorPlace{1, 1, false});
    long repaint = drain(master);
    other[cellIndex(12, 40)].glyph = 'c';
    terminal.show(other, CursorPlace{1, 1, false});
    long oneCell = drain(master);
    other[cellIndex(10, 7)].glyph = '\xDB';
    terminal.show(other, CursorPlace{1, 1, false});
    long oneBlock = drain(master);
    std::printf(
        "terminal bytes: first page %ld, full repaint %ld, one-cell change %ld "
        "(target < 20), one block glyph %ld\n",
        first, repaint, oneCell, oneBlock);

    // Idle: the event hub waiting with a one-second clock tick, as a menu does.
    SystemClock clock;
    testkit::FakeClock unusedClock;
    testkit::FakeSerialPort noPort(unusedClock);
    PosixWaiter waiter(terminal, noPort, clock);
    EventHub events(terminal, clock, waiter);
    int ticks = 0;
    events.startTimer(1, [&] { ++ticks; });
    double cpuBefore = cpuSeconds();
    Micros start = clock.now();
    Micros end = start + idleSeconds * kMicrosPerSecond;
    while (clock.now() < end) events.waitForActivity(end);
    double wall = static_cast<double>(clock.now() - start) / 1e6;
    double cpu = cpuSeconds() - cpuBefore;
    std::printf("idle: %d s waited, %d clock ticks, CPU %.4f s = %.3f %% (target < 1 %%)\n",
                idleSeconds, ticks, cpu, 100.0 * cpu / wall);
  }
  close(slave);
  close(master);
  bench::benchmarkProgram(idleSeconds);
  bench::benchmarkMemoryFiles();
  bench::benchmarkRemoteControl();
  return 0;
}
