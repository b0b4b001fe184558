// One long scripted session of the whole program against the simulated
// transceiver on fake time, traced event by event: every page the terminal
// was shown (as a digest of its cells and the cursor), every beep, and every
// command the radio heard with the time its ";" arrived. The trace is kept
// in tests/golden/session_trace.txt; any change in what the operator sees,
// hears or what the radio is sent shows up as a difference there. The
// fixture is written anew when QUINDLE_UPDATE_GOLDEN is set; a change to it
// is then reviewed like any other change.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "core/startup.h"
#include "kit/golden_files.h"
#include "kit/operator_session.h"
#include "program/program.h"

namespace quindle {
namespace {

using testkit::fileContents;
using testkit::pageAsText;

using testkit::kAtMainScreen;
using testkit::OperatorSession;

constexpr Micros kSecond = kMicrosPerSecond;
constexpr Micros kMs = 1000;
constexpr KeyPress kUp = keys::extended(keys::kScanUp);
constexpr KeyPress kRight = keys::extended(keys::kScanRight);
constexpr KeyPress kPgUp = keys::extended(keys::kScanPgUp);

// FNV-1a over bytes: a short, stable digest of a page.
struct Digest {
  std::uint64_t value = 14695981039346656037ull;
  void add(std::uint8_t byte) {
    value ^= byte;
    value *= 1099511628211ull;
  }
  std::string text() const {
    char buffer[17];
    std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(value));
    return buffer;
  }
};

std::string pageDigest(const Page& page, const CursorPlace& cursor) {
  Digest d;
  for (const Cell& cell : page) {
    d.add(cell.glyph);
    d.add(cell.foreground);
    d.add(cell.background);
  }
  d.add(static_cast<std::uint8_t>(cursor.row));
  d.add(static_cast<std::uint8_t>(cursor.column));
  d.add(cursor.visible ? 1 : 0);
  return d.text();
}

std::string fileDigest(const std::string& bytes) {
  Digest d;
  for (char c : bytes) d.add(static_cast<std::uint8_t>(c));
  return d.text() + " (" + std::to_string(bytes.size()) + " bytes)";
}

std::string timeText(Micros at) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%4lld.%06lld", static_cast<long long>(at / kSecond),
                static_cast<long long>(at % kSecond));
  return buffer;
}

struct TraceEvent {
  Micros at;
  std::string text;
};

// The sample memory file in the radio and on disk, the radio on VFO A, a
// scan group over channels 10-13 with a one-second dwell.
struct TracedSession : OperatorSession {
  TracedSession() : OperatorSession(sim::defaultStartState(), sampleMemory()) {
    std::string error;
    sim::RadioState s = sim::defaultStartState();
    EXPECT_TRUE(sim::loadMemoryImage(sampleMemory(), s, error)) << error;
    w.radio.setState(s);
    std::string scans = "U101301";
    for (int i = 1; i < 12; ++i) scans += "L000000";
    w.world.directory.write("scanmems.def", scans);
    w.world.console.onChange = [this] { noteConsole(); };
  }

  static std::string sampleMemory() {
    return fileContents(std::string(QUINDLE_SOURCE_DIR) + "/sim/samples/DEMO.MRY");
  }

  void noteConsole() {
    const testkit::VirtualConsole& console = w.world.console;
    Micros now = w.clock.now();
    if (console.beeps != beeps_) {
      beeps_ = console.beeps;
      events.push_back({now, "beep " + std::to_string(beeps_)});
    }
    std::string digest = pageDigest(console.shown, console.cursor);
    if (digest != lastDigest_) {
      lastDigest_ = digest;
      events.push_back({now, "page " + digest});
    }
  }

  std::string trace() {
    std::vector<TraceEvent> all = events;
    for (const sim::HeardCommand& c : w.radio.log()) all.push_back({c.at, "heard " + c.text});
    std::stable_sort(all.begin(), all.end(),
                     [](const TraceEvent& a, const TraceEvent& b) { return a.at < b.at; });
    std::string text;
    for (const TraceEvent& e : all) text += timeText(e.at) + " " + e.text + "\n";
    text += "DEMO.MRY " + fileDigest(w.world.directory.read("DEMO.MRY")) + "\n";
    text += "TRACE.MRY " + fileDigest(w.world.directory.read("TRACE.MRY")) + "\n";
    text += "quindle.def " + w.world.directory.read("quindle.def") + "\n";
    text += "exit status " + std::to_string(program.core.exitStatus) + "\n";
    text += "main screen before Quit:\n" + lastMainScreen;
    return text;
  }

  std::vector<TraceEvent> events;
  std::string lastMainScreen;

 private:
  int beeps_ = 0;
  std::string lastDigest_;
};

TEST(SessionTrace, AScriptedSessionGoesAsRecorded) {
  TracedSession s;
  Micros t = kAtMainScreen;
  auto menu = [&](int key, const std::vector<std::string>& answers, Micros gap = kSecond / 5) {
    s.function(t, key);
    for (const std::string& a : answers) s.type(t += gap, a);
    t += kSecond;
  };
  menu(1, {"B"});                  // work from VFO B
  menu(2, {"A", "14.2\r"});        // VFO A to 14.2 MHz
  menu(3, {"B", "L"});             // VFO B to LSB
  menu(1, {"A"});                  // back to VFO A
  menu(4, {"R"});                  // RIT on
  menu(4, {"120\r"});              // offset to 120 Hz
  menu(5, {"C", "A", "B"});        // copy VFO A to VFO B
  menu(2, {"x", "Q"});             // a refused key, then Quit
  s.press(t, kUp);                 // frequency sweep up
  s.press(t + 400 * kMs, kUp);     // pause
  s.press(t + 700 * kMs, kRight);  // end it
  t += 2 * kSecond;
  s.press(t, kRight);              // offset sweep
  s.press(t + 300 * kMs, kRight);  // pause
  s.press(t + 600 * kMs, kUp);     // end it
  t += 2 * kSecond;
  s.press(t, kPgUp);  // the other half of the memory list
  s.press(t + kSecond / 2, kPgUp);
  t += kSecond;
  s.function(t, 9);  // full list
  t += kSecond;
  menu(1, {"12\r"});  // memory channel 12, typed in the full list
  s.function(t, 9);   // back to the status screen
  t += kSecond;
  menu(1, {"95\r"});  // a split channel
  menu(6, {"S", "TRACE\r"}, kSecond / 2);
  s.type(t += kSecond, "Q");
  t += kSecond;
  menu(7, {"G"});  // group scan over 10-13
  s.w.world.keyboard.type(keys::character(keys::kEsc), t += 2 * kSecond);
  s.w.world.keyboard.type(keys::character(keys::kEsc), t += kSecond / 5);
  s.type(t += kSecond / 2, "Q");
  t += kSecond;
  menu(6, {"O", "TRACE\r"}, kSecond / 2);  // load the saved file into the radio
  t += 8 * kSecond;
  s.type(t, "Q");
  t += kSecond;
  s.at(t - kSecond / 2, [&] { s.lastMainScreen = pageAsText(s.w.world.shownPage()); });
  s.function(t, 10);  // Quit ends the run
  s.w.world.waiter.setTimeLimit(t + 3 * kSecond);
  runProgram(s.program);

  std::string actual = s.trace();
  std::string path = std::string(QUINDLE_SOURCE_DIR) + "/tests/golden/session_trace.txt";
  if (std::getenv("QUINDLE_UPDATE_GOLDEN") != nullptr) {
    std::ofstream(path, std::ios::binary) << actual;
  }
  std::string expected = fileContents(path);
  ASSERT_FALSE(expected.empty()) << "no fixture " << path;
  if (actual == expected) return;
  std::string actualPath = std::string(QUINDLE_BINARY_DIR) + "/session_trace.actual.txt";
  std::ofstream(actualPath, std::ios::binary) << actual;
  std::istringstream want(expected);
  std::istringstream got(actual);
  std::string w;
  std::string g;
  for (int line = 1;; ++line) {
    bool moreWant = static_cast<bool>(std::getline(want, w));
    bool moreGot = static_cast<bool>(std::getline(got, g));
    if (!moreWant && !moreGot) break;
    if (w != g || moreWant != moreGot) {
      ADD_FAILURE() << "trace differs first at line " << line << ":\n  expected: " << w
                    << "\n  actual:   " << g << "\nwhole trace: " << actualPath;
      break;
    }
  }
}

}  // namespace
}  // namespace quindle
