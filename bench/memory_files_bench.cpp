#include "bench/memory_files_bench.h"

#include <chrono>
#include <cstdio>
#include <string>

#include "kit/quindle_e2e.h"
#include "platform/serial_port.h"

namespace quindle::bench {
namespace {

using Clock = std::chrono::steady_clock;

constexpr double kBaud = 4800;
// The simulator sends ten bits a character; the link paces its own writes
// at the line's eleven (8 data bits, 2 stop bits).
constexpr double kSimulatorBits = 10;
constexpr int kEntries = 110;
constexpr int kReadCommand = 7;  // "mr00cc;"
constexpr int kMemoryReply = 24;
constexpr int kWriteCommand = 24;

double lineSeconds(int characters, double bitsPerCharacter) {
  return characters * bitsPerCharacter / kBaud;
}

double percentOff(double seconds, double line) {
  return 100.0 * (seconds - line) / line;
}

// Types the item and the name, then waits until the file name field shows
// `shown`: the item is done. The seconds from Enter, or -1.
double timeItem(testkit::QuindleE2e& run, const char* item, const std::string& name,
                const std::string& shown) {
  run.typeText(item);
  if (!run.waitForText("Name:", 5'000)) return -1;
  run.typeText(name);
  const auto start = Clock::now();
  run.sendKeys("Enter");
  if (!run.waitForText(shown, 60'000)) return -1;
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  run.waitForText("Choose (LOSNCQ):", 5'000);
  return seconds;
}

// New As: the commands cross the pseudo-terminal at once, so the line time
// here is that of the simulator's replies; a real line adds the commands.
void printNewAs(double seconds) {
  if (seconds < 0) {
    std::printf("memory files New As: did not finish\n");
    return;
  }
  const double replies = lineSeconds(kEntries * kMemoryReply, kSimulatorBits);
  const double both = lineSeconds(kEntries * (kReadCommand + kMemoryReply), kSimulatorBits);
  std::printf(
      "memory files New As (110 reads): %.2f s; the replies take %.2f s on the line (target "
      "within 5 %%: %+.1f %%); with the commands on a real line %.2f s at 10 bits a character\n",
      seconds, replies, percentOff(seconds, replies), both);
}

// Open: the link paces the 110 writes itself, at the line's own framing.
void printOpen(double seconds) {
  if (seconds < 0) {
    std::printf("memory files Open: did not finish\n");
    return;
  }
  const double paced = static_cast<double>(lineTime(kEntries * kWriteCommand)) / 1e6;
  const double tenBits = lineSeconds(kEntries * kWriteCommand, kSimulatorBits);
  std::printf(
      "memory files Open (110 writes): %.2f s; the writes take %.2f s at %d bits a character "
      "(target within 5 %%: %+.1f %%), %.2f s at 10 (%+.1f %%)\n",
      seconds, paced, kLineBitsPerCharacter, percentOff(seconds, paced), tenBits,
      percentOff(seconds, tenBits));
}

}  // namespace

bool benchmarkMemoryFiles() {
  if (!testkit::tmuxAvailable()) {
    std::printf("memory files: tmux is not installed\n");
    return false;
  }
  testkit::QuindleE2eOptions options;
  options.binaryDirectory = QUINDLE_BINARY_DIR;
  options.sourceDirectory = QUINDLE_SOURCE_DIR;
  options.simulatorArguments = {"--pace"};
  testkit::QuindleE2e run(options);
  if (!run.started() || !run.waitForText("Press any key", 10'000)) {
    std::printf("memory files: the program did not start: %s\n", run.failure().c_str());
    return false;
  }
  run.typeText(" ");
  if (!run.waitForText("TR 14.195.00 USB VA", 10'000)) return false;
  run.sendKeys("F6");
  if (!run.waitForText("Choose (LOSNCQ):", 5'000)) return false;

  printNewAs(timeItem(run, "N", "BENCH", "BENCH.MRY"));
  printOpen(timeItem(run, "O", "DEMO", "DEMO.MRY"));

  run.typeText("Q");
  run.sendKeys("F10");
  run.session().waitForExit(10'000);
  return true;
}

}  // namespace quindle::bench
