// Random keys: the whole program in-process against the simulated radio on
// fake time, fed seeded random keys (scan runs through F7 among them) while
// the radio's faults come and go and, now and then, a file is put out of
// shape. Each run prints what it did; a run that throws, that ends without
// putting the set on receive, or that leaves a file of the wrong length or a
// temporary file behind, is reported and makes the status 1. Build it with the sanitizers to have
// them watch the runs. Not a test: a tool to run again with another seed or for longer.
//
// Usage: quindle_random_keys [--seed N] [--runs N] [--keys N]
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "core/startup.h"
#include "kit/radio_world.h"
#include "platform/events.h"
#include "platform/keyboard.h"
#include "program/program.h"
#include "radio/mode.h"

namespace {

using namespace quindle;
using testkit::RadioWorld;

constexpr Micros kMillisecond = 1000;
constexpr Micros kSecond = kMicrosPerSecond;

// The ways the simulated radio misbehaves; each run takes one, switched on
// and off at random times.
enum class Fault {
  none,
  silent,
  trickle,
  garble,
  unsolicited,
  zeros,
  slowReplies,
  reportsAhead,
  strict,
  busy,
  drop
};
constexpr Fault kFaults[] = {Fault::none,        Fault::silent,       Fault::trickle,
                             Fault::garble,      Fault::unsolicited,  Fault::zeros,
                             Fault::slowReplies, Fault::reportsAhead, Fault::strict,
                             Fault::busy,        Fault::drop};

const char* nameOf(Fault fault) {
  switch (fault) {
    case Fault::none:
      return "none";
    case Fault::silent:
      return "silent";
    case Fault::trickle:
      return "trickle";
    case Fault::garble:
      return "garble";
    case Fault::unsolicited:
      return "unsolicited";
    case Fault::zeros:
      return "zeros";
    case Fault::slowReplies:
      return "slow-replies";
    case Fault::reportsAhead:
      return "reports-ahead";
    case Fault::strict:
      return "strict";
    case Fault::busy:
      return "busy";
    case Fault::drop:
      return "drop";
  }
  return "?";
}

struct Options {
  unsigned long seed = 1;
  int runs = 20;
  int keys = 400;
};

bool parse(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    if (i + 1 >= argc) return false;
    const long value = std::strtol(argv[++i], nullptr, 10);
    if (value <= 0) return false;
    if (option == "--seed") {
      options.seed = static_cast<unsigned long>(value);
    } else if (option == "--runs") {
      options.runs = static_cast<int>(value);
    } else if (option == "--keys") {
      options.keys = static_cast<int>(value);
    } else {
      return false;
    }
  }
  return true;
}

class Dice {
 public:
  explicit Dice(unsigned long seed) : engine_(seed) {}
  int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(engine_); }
  bool chance(int percent) { return below(100) < percent; }
  char of(const std::string& choices) {
    return choices[static_cast<std::size_t>(below(static_cast<int>(choices.size())))];
  }
  Micros between(Micros low, Micros high) {
    return std::uniform_int_distribution<Micros>(low, high)(engine_);
  }

 private:
  std::mt19937_64 engine_;
};

std::string twoDigits(int n) {
  return std::string{static_cast<char>('0' + n / 10 % 10), static_cast<char>('0' + n % 10)};
}

// A memory file with channels 00-24 filled around 14 MHz, some locked.
std::string memoryFile(Dice& dice) {
  std::string file = testkit::emptyMemoryFile();

  for (int channel = 0; channel < 25; ++channel) {
    if (dice.chance(20)) continue;
    char frequency[16];
    std::snprintf(frequency, sizeof frequency, "14.%03d.%02d", dice.below(350),
                  dice.below(10) * 10);
    const std::string record = twoDigits(channel) + "f" + (dice.chance(25) ? "." : " ") +
                               frequency + " " +
                               modeField(kModes[1 + static_cast<std::size_t>(dice.below(6))].mode);
    file.replace(static_cast<std::size_t>(channel) * 17, 17, record);
  }
  return file;
}

// Six groups and six ranges over channels 00-24, locked or not, with dwells
// and speeds that include 0 and blanks.
std::string scanFile(Dice& dice) {
  const char* const dwells[] = {"00", "  ", "01", "1 ", " 2", "03"};
  const char* const speeds[] = {"99", "98", "90", "00", "  ", "50"};
  std::string file;
  for (int kind = 0; kind < 2; ++kind) {
    for (int k = 0; k < 6; ++k) {
      file += dice.chance(50) ? "U" : "L";
      file += twoDigits(dice.below(25));
      file += twoDigits(dice.below(25));
      file += kind == 0 ? dwells[dice.below(6)] : speeds[dice.below(6)];
    }
  }
  return file;
}

// What one run typed and saw.
struct Tally {
  std::vector<Micros> keyTimes;
  std::vector<Micros> scanTimes;  // F7 followed by G, R or B
  int scanning = 0;               // key moments at which the scan's hint stood on row 25
  int paused = 0;                 // ... and the pause's hint
};

// One key of the random mix, typed at `at`; returns the time after it.
Micros typeRandomKey(RadioWorld& w, Dice& dice, Micros at, Tally& tally) {
  testkit::ScriptedKeyboard& keyboard = w.world.keyboard;
  const int roll = dice.below(100);
  tally.keyTimes.push_back(at);
  if (roll < 12) {
    // A scan: F7 and its choice.
    keyboard.type(keys::function(7), at);
    at += dice.between(50 * kMillisecond, 300 * kMillisecond);
    keyboard.type(keys::character(static_cast<std::uint8_t>(dice.of("GRBGRB"))), at);
    tally.scanTimes.push_back(at);
  } else if (roll < 16) {
    // A change to the scan table or a channel's lock: F7, the item, an
    // entry, a field and a value of up to two digits.
    keyboard.type(keys::function(7), at);
    std::string answer(1, dice.of("MAT"));
    answer += dice.of("012345");
    answer += dice.of("LBEDS");
    for (int digits = dice.below(3); digits > 0; --digits) answer += dice.of("0123456789");
    answer += "\r";
    for (char c : answer) {
      at += dice.between(30 * kMillisecond, 200 * kMillisecond);
      keyboard.type(keys::character(static_cast<std::uint8_t>(c)), at);
    }
  } else if (roll < 26) {
    keyboard.type(keys::character(keys::kEsc), at);
  } else if (roll < 34) {
    keyboard.type(keys::character(keys::kEnter), at);
  } else if (roll < 52) {
    const int n = dice.below(100) < 2 ? 10 : 1 + dice.below(9);  // Quit seldom
    keyboard.type(keys::function(n), at);
  } else if (roll < 66) {
    keyboard.type(keys::character(static_cast<std::uint8_t>(dice.of("ABMLOSNCQGRBETUDXFKPH"))), at);
  } else if (roll < 76) {
    keyboard.type(keys::character(static_cast<std::uint8_t>(dice.of("0123456789.."))), at);
  } else if (roll < 90) {
    const std::uint8_t scans[] = {keys::kScanUp,    keys::kScanDown, keys::kScanLeft,
                                  keys::kScanRight, keys::kScanHome, keys::kScanPgUp,
                                  keys::kScanPgDn};
    keyboard.type(keys::extended(scans[dice.below(7)]), at);
  } else if (roll < 94) {
    keyboard.type(keys::character(keys::kBackspace), at);
  } else if (roll < 97) {
    // A Files item with a name: a transfer.
    keyboard.type(keys::function(6), at);
    at += 100 * kMillisecond;
    keyboard.type(keys::character(static_cast<std::uint8_t>(dice.of("ONCS"))), at);
    at += 100 * kMillisecond;
    keyboard.type(std::string(dice.chance(50) ? "DEMO" : "RANDOM") + "\r", at);
  } else {
    keyboard.type(keys::character(static_cast<std::uint8_t>(' ' + dice.below(95))), at);
  }
  // Mostly quick keys, now and then a wait long enough for dwells, sweeps
  // and time-outs to run.
  return at + (dice.chance(10) ? dice.between(2 * kSecond, 8 * kSecond)
                               : dice.between(20 * kMillisecond, 1200 * kMillisecond));
}

// Switches the fault on for stretches of a few seconds, off in between.
void scheduleFault(RadioWorld& w, Dice& dice, Fault fault, Micros end) {
  sim::Ts440& radio = w.radio;
  for (Micros t = dice.between(0, 5 * kSecond); t < end;
       t += dice.between(3 * kSecond, 15 * kSecond)) {
    for (bool on : {true, false}) {
      w.world.actions.at(t, [&radio, fault, on] {
        switch (fault) {
          case Fault::silent:
            radio.setSilent(on);
            break;
          case Fault::trickle:
            radio.setTrickle(on ? 20 * kMillisecond : 0);
            break;
          case Fault::garble:
            radio.setGarble(on);
            break;
          case Fault::unsolicited:
            radio.setUnsolicited(on ? 150 * kMillisecond : 0);
            break;
          case Fault::zeros:
            radio.setZeros(on);
            break;
          case Fault::slowReplies:
            radio.setReplyDelay(on ? 900 * kMillisecond : 0);
            break;
          case Fault::strict:
            radio.setStrict(on);
            break;
          case Fault::busy:
            radio.setBusy(on ? 7 : 0);
            break;
          case Fault::drop:
            radio.setDrop(on ? 300 : 0);
            break;
          case Fault::none:
          case Fault::reportsAhead:
            break;
        }
      });
      t += dice.between(1 * kSecond, 6 * kSecond);
    }
  }
}

// Now and then a file is put out of shape while the program runs: a FIFO or
// a directory where the scan definitions, a memory file or quindle.def
// should be, or scan definitions of random bytes.
// What it did, for the run's line.
std::string scheduleFileMischief(RadioWorld& w, Dice& dice, Micros end) {
  if (!dice.chance(40)) return "-";
  const std::string directory = w.world.directory.path();
  const char* const names[] = {"scanmems.def", "RANDOM.MRY", "quindle.def"};
  const std::string name = names[dice.below(3)];
  const int how = dice.below(3);
  std::string garbage;
  for (int n = dice.below(120); n > 0; --n) garbage += static_cast<char>(dice.below(256));
  const Micros at = dice.between(0, end);
  w.world.actions.at(at, [directory, name, how, garbage] {
    const std::string path = directory + "/" + name;
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
    if (how == 0) {
      ::mkfifo(path.c_str(), 0644);
    } else if (how == 1) {
      std::filesystem::create_directory(path, ignored);
    } else if (name == "scanmems.def") {
      std::FILE* file = std::fopen(path.c_str(), "wb");
      if (file != nullptr) {
        std::fwrite(garbage.data(), 1, garbage.size(), file);
        std::fclose(file);
      }
    }
  });
  const char* const what[] = {"a FIFO", "a directory", "garbage"};
  return name + " " + (how == 2 && name != "scanmems.def" ? "removed" : what[how]) + " at " +
         std::to_string(at / kSecond) + " s";
}

// What is wrong with the files the run left; empty when nothing is.
std::string fileProblems(const std::string& directory) {
  std::string problems;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    const std::string name = entry.path().filename().string();
    if (name.find(".~new") != std::string::npos) problems += " left behind: " + name + ";";
    if (!entry.is_regular_file()) continue;
    const auto size = entry.file_size();
    std::string upper = name;
    std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
    if (upper.size() > 4 && upper.substr(upper.size() - 4) == ".MRY" && size != 1870) {
      problems += " " + name + " has " + std::to_string(size) + " bytes;";
    }
    if (name == "quindle.def" && size != 21) {
      problems += " quindle.def has " + std::to_string(size) + " bytes;";
    }
  }
  return problems;
}

// One life of the program; false when something went wrong.
bool runOnce(unsigned long seed, int keyCount) {
  Dice dice(seed);
  const Fault fault = kFaults[dice.below(static_cast<int>(std::size(kFaults)))];
  // The set as the operator left it: on VFO A, VFO B or a memory channel,
  // split or not, RIT or XIT on.
  sim::RadioState start = sim::defaultStartState();
  start.function = dice.below(3);
  start.channel = dice.below(3);
  start.split = dice.chance(30);
  start.rit = dice.chance(20);
  start.xit = dice.chance(20);
  RadioWorld w(start, fault == Fault::reportsAhead);
  w.writeFiles(memoryFile(dice));
  // Transmit control on now and then, so that PgDn keys the set.
  w.world.directory.write("quindle.def",
                          dice.chance(30) ? "1DEMO            1722" : "1DEMO            1721");
  w.world.directory.write("scanmems.def", scanFile(dice));

  Tally tally;
  Micros at = kSecond;
  w.world.keyboard.type(keys::character(' '), at);  // the start-up prompt
  at += kSecond;
  for (int i = 0; i < keyCount; ++i) {
    // How far the run came: looked at just before each key.
    w.world.actions.at(at - 1, [&w, &tally] {
      const std::string hint = testkit::cellsText(w.world.shownPage(), 25, 1, 14);
      if (hint == "Press [ESC] to") {
        const std::string more = testkit::cellsText(w.world.shownPage(), 25, 15, 20);
        ++(more == " pause" ? tally.scanning : tally.paused);
      }
    });
    at = typeRandomKey(w, dice, at, tally);
  }
  const Micros end = at + 10 * kSecond;
  // Now and then the terminal goes away in the middle (a lost SSH session).
  const bool closes = dice.chance(15);
  if (closes) w.world.keyboard.closeAt(dice.between(2 * kSecond, end));
  scheduleFault(w, dice, fault, end);
  const std::string mischief = scheduleFileMischief(w, dice, end);
  w.world.waiter.setTimeLimit(end);

  std::string outcome;
  bool good = true;
  try {
    const int status = runProgram(w.program);
    outcome = "ended with status " + std::to_string(status) +
              (closes && w.world.keyboard.closed() ? " (the terminal went away)" : "");
    // Quit, and a terminal gone, leave the set on receive.
    const std::vector<std::string> heard = w.heard();
    if (status == 0 &&
        (heard.size() < 2 || heard[heard.size() - 2] != "ai0;" || heard.back() != "rx;")) {
      outcome += "; FAILED: the radio did not hear \"ai0;\" \"rx;\" last";
      good = false;
    }
  } catch (const testkit::WorldStalled& e) {
    outcome = e.what();  // the keys have run out: the end of the run
  } catch (const TerminalClosed&) {
    outcome = "FAILED: the closed terminal was not taken as the end";
    good = false;
  } catch (const std::exception& e) {
    outcome = std::string("FAILED: ") + e.what();
    good = false;
  }
  const std::string problems = fileProblems(w.world.directory.path());
  const Micros ended = w.clock.now();
  auto before = [ended](const std::vector<Micros>& times) {
    return static_cast<long>(
        std::count_if(times.begin(), times.end(), [ended](Micros t) { return t <= ended; }));
  };
  if (!problems.empty()) {
    outcome += "; FILES:" + problems;
    good = false;
  }
  std::printf(
      "seed %lu  fault %-13s  %4ld keys, %3ld scans started, scanning at %3d and paused at %3d of "
      "them, %5zu commands heard, %6.1f s, file: %s  %s\n",
      seed, nameOf(fault), before(tally.keyTimes), before(tally.scanTimes), tally.scanning,
      tally.paused, w.radio.log().size(), static_cast<double>(w.clock.now()) / kSecond,
      mischief.c_str(), outcome.c_str());
  std::fflush(stdout);
  return good;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!parse(argc, argv, options)) {
    std::fprintf(stderr, "usage: %s [--seed N] [--runs N] [--keys N]\n", argv[0]);
    return 2;
  }
  int failed = 0;
  for (int run = 0; run < options.runs; ++run) {
    if (!runOnce(options.seed + static_cast<unsigned long>(run), options.keys)) ++failed;
  }
  std::printf("%d of %d runs failed\n", failed, options.runs);
  return failed == 0 ? 0 : 1;
}
