// The operator's common moves against a set that behaves as the TS-440S's
// notes say: it answers "?;" to a carriage return after a command and to
// what it cannot take, is now and then too busy to obey, and its line loses
// a character now and then. Each run goes through without the error box, and
// at its end the set is where the screen and the memory file say.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "core/startup.h"
#include "kit/golden_files.h"
#include "kit/session_keys.h"
#include "program/program.h"
#include "screen/frequency_forms.h"

namespace quindle {
namespace {

std::string sampleMemory() {
  return testkit::fileContents(std::string(QUINDLE_SOURCE_DIR) + "/sim/samples/DEMO.MRY");
}

// The source line the status panels show for a VFO of the set.
std::string vfoLine(const sim::Vfo& vfo, const char* name) {
  return displayFrequency(vfo.frequency) + " " + modeField(static_cast<Mode>(vfo.mode)) + " " +
         name;
}

struct Fault {
  const char* what;
  std::function<void(sim::Ts440&)> on;
};

TEST(RefusingSetSession, CommonMovesEndWhereTheScreenAndTheFileSay) {
  const Fault faults[] = {
      {"a set that takes everything", [](sim::Ts440&) {}},
      {"a carriage return is a bad character", [](sim::Ts440& r) { r.setStrict(true); }},
      {"busy for one command in five", [](sim::Ts440& r) { r.setBusy(5); }},
      {"a line that loses one character in fifty", [](sim::Ts440& r) { r.setDrop(50); }},
      {"all of it at once",
       [](sim::Ts440& r) {
         r.setStrict(true);
         r.setBusy(5);
         r.setDrop(50);
       }},
  };
  for (const Fault& fault : faults) {
    SCOPED_TRACE(fault.what);
    OperatorSession s(sim::defaultStartState(), sampleMemory());
    // Channels 33 and 34 of the sample, 14.060 and 14.100 MHz, make a range.
    std::string scans;
    for (int i = 0; i < 6; ++i) scans += "L000000";
    scans += "U333499";
    for (int i = 1; i < 6; ++i) scans += "L000000";
    s.w.world.directory.write("scanmems.def", scans);
    fault.on(s.w.radio);

    Micros t = kAtMainScreen;
    auto menu = [&](int key, const std::vector<std::string>& answers, Micros after = kSecond) {
      s.function(t, key);
      for (const std::string& a : answers) s.type(t += kSecond / 5, a);
      t += after;
    };
    menu(5, {"C", "A", "B"});  // copy VFO A to VFO B
    menu(2, {"A", "7.04\r"});  // VFO A to 7.04 MHz
    menu(3, {"B", "U"});       // the mode of the other VFO
    s.press(t, kUp);           // frequency sweep up, paused, ended
    s.press(t + 400 * kMs, kUp);
    s.press(t + 700 * kMs, kRight);
    t += 2 * kSecond;
    s.press(t, kRight);  // offset sweep, paused, ended
    s.press(t + 300 * kMs, kRight);
    s.press(t + 600 * kMs, kUp);
    t += 2 * kSecond;
    menu(6, {"O", "DEMO\r"}, 30 * kSecond);  // load the file into the set
    s.type(t, "Q");
    t += kSecond;
    menu(7, {"R"}, kSecond);  // the range, paused and kept where it stopped
    s.w.world.keyboard.type(keys::character(keys::kEsc), t);
    s.type(t += kSecond / 5, "\r");
    s.type(t += kSecond / 2, "Q");
    t += 2 * kSecond;
    std::set<std::string> shownLines;
    s.at(t, [&] {
      for (int row = 2; row <= 6; ++row) shownLines.insert(s.row(row, 26, 41));
    });
    s.runUntil(t + kSecond / 2);

    EXPECT_EQ(s.w.port.opens, 1) << "no error box, no restart";
    const sim::RadioState& set = s.w.radio.state();
    EXPECT_GE(set.vfo[0].frequency, 7'040'000) << "the sweep went up from there";
    EXPECT_TRUE(shownLines.count(vfoLine(set.vfo[0], "VA"))) << vfoLine(set.vfo[0], "VA");
    EXPECT_TRUE(shownLines.count(vfoLine(set.vfo[1], "VB"))) << vfoLine(set.vfo[1], "VB");
    EXPECT_EQ(set.function, 2);  // memory
    EXPECT_EQ(set.channel, 33);
    EXPECT_GT(set.memory[33].receive.frequency, 14'060'000) << "the range moved channel 33 on";
    sim::RadioState filed = set;
    std::string error;
    ASSERT_TRUE(sim::loadMemoryImage(s.memoryFile(), filed, error)) << error;
    for (int c = 0; c < sim::kChannelCount; ++c) {
      EXPECT_EQ(filed.memory[static_cast<std::size_t>(c)], set.memory[static_cast<std::size_t>(c)])
          << "channel " << c;
    }
  }
}

}  // namespace
}  // namespace quindle
