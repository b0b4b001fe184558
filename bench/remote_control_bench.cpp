#include "bench/remote_control_bench.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "kit/line_client.h"
#include "kit/quindle_e2e.h"
#include "link/commands.h"
#include "platform/serial_port.h"
#include "sim/ts440.h"

namespace quindle::bench {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kReads = 200;
constexpr int kSets = 20;

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// One request and its one-line answer; the seconds it took, or -1.
double timed(testkit::LineClient& client, const std::string& line, const std::string& expected) {
  const auto start = Clock::now();
  if (!client.send(line + "\n")) return -1;
  if (client.readLine(10'000) != expected) return -1;
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The line time of one set and the report it brings. The program writes
// "ai0;" and the frequency, one after the other at its framing, and on its
// next pass "ai1;"; the radio answers that with a report, and the program
// asks for both VFOs and the memory channel, whose replies come at the
// radio's ten bits. On the pseudo-terminal a query reaches the radio at
// once, so only the writes that wait for one another count beside the
// replies; on a real line the queries' own time comes on top.
struct SetLineTime {
  double here = 0;
  double realLine = 0;
};

SetLineTime setLineTime() {
  const std::string paced =
      commands::autoInformation(false) + commands::setVfoFrequency(Vfo::a, Hertz{14'074'000});
  const std::string queries =
      commands::autoInformation(true) + commands::vfoFrequency(Vfo::a).command +
      commands::vfoFrequency(Vfo::b).command + commands::memoryRead(0).command;
  const std::size_t replies = kInformationReplyLength + 2 * kFrequencyReplyLength +
                              static_cast<std::size_t>(kMemoryReplyLength);
  const Micros here = lineTime(paced.size()) + sim::Ts440::pacedTime(replies);
  return {static_cast<double>(here) / 1e6,
          static_cast<double>(here + lineTime(queries.size())) / 1e6};
}

}  // namespace

bool benchmarkRemoteControl() {
  if (!testkit::tmuxAvailable()) {
    std::printf("rig-control port: tmux is not installed\n");
    return false;
  }
  const int port = testkit::freeLoopbackPort();
  testkit::QuindleE2eOptions options;
  options.binaryDirectory = QUINDLE_BINARY_DIR;
  options.sourceDirectory = QUINDLE_SOURCE_DIR;
  options.simulatorArguments = {"--pace"};
  options.programArguments = {"--listen", "127.0.0.1:" + std::to_string(port)};
  testkit::QuindleE2e run(options);
  if (!run.started() || !run.waitForText("Press any key", 10'000)) {
    std::printf("rig-control port: the program did not start: %s\n", run.failure().c_str());
    return false;
  }
  run.typeText(" ");
  if (!run.waitForText("TR 14.195.00 USB VA", 10'000) || !run.waitForCommand("ai1;", 5'000)) {
    std::printf("rig-control port: no main screen\n");
    return false;
  }
  testkit::LineClient client(port);
  if (!client.connected()) {
    std::printf("rig-control port: no connection\n");
    return false;
  }

  std::vector<double> reads;
  for (int i = 0; i < kReads; ++i) reads.push_back(timed(client, "f", "14195000\n"));
  std::vector<double> sets;
  for (int i = 0; i < kSets; ++i) {
    const std::string hertz = std::to_string(14'074'000 + 1000 * (i % 2));
    sets.push_back(timed(client, "F " + hertz, "RPRT 0\n"));
  }
  // The last set's report, before the connection goes.
  timed(client, "f", std::to_string(14'074'000 + 1000 * ((kSets - 1) % 2)) + "\n");
  if (std::count(reads.begin(), reads.end(), -1.0) + std::count(sets.begin(), sets.end(), -1.0) >
      0) {
    std::printf("rig-control port: a request was not answered as expected\n");
    return false;
  }
  const SetLineTime line = setLineTime();
  const double set = median(sets);
  std::printf(
      "rig-control port: median of %d frequency reads %.3f ms (target < 1 ms); of %d "
      "back-to-back frequency sets %.1f ms, the line time of a set and its report %.1f ms "
      "(target within 5 %%: %+.1f %%), %.1f ms with the queries on a real line\n",
      kReads, 1000 * median(reads), kSets, 1000 * set, 1000 * line.here,
      100 * (set - line.here) / line.here, 1000 * line.realLine);
  run.sendKeys("F10");
  run.session().waitForExit(10'000);
  return true;
}

}  // namespace quindle::bench
