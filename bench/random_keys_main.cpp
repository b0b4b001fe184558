// Random keys: the whole program in-process against the simulated radio on
// fake time, fed seeded random keys (scan runs through F7 among them) while
// the radio's faults come and go and, now and then, a file is put out of
// shape. Each run prints what it did; a run that throws, that ends without
// putting the set on receive, or that leaves a file of the wrong length or a
// temporary file behind, is reported and makes the status 1. Build it with the sanitizers to have
// them watch the runs. Not a test: a tool to run again with another seed or for longer.
//
// Most runs also serve the rig-control port to scripted clients that send
// random request lines, well formed or not, among them a client that keys
// the set and goes away, and a client's long set during which the adapter
// is pulled. Such a run fails when a line waits longer than a set may take,
// when a line that came while the radio was away is not answered at once
// (with the I/O error code where it asks about the radio), when a set cut
// short by the pulled adapter is answered as carried out (the radio does not
// stand at the offset asked for), or when the set keyed by a client that
// went away is not put on receive at the first idle wait after it went.
//
// Usage: quindle_random_keys [--seed N] [--runs N] [--keys N]
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/startup.h"
#include "kit/radio_world.h"
#include "kit/scripted_clients.h"
#include "ops/remote_control.h"
#include "platform/events.h"
#include "platform/keyboard.h"
#include "program/program.h"
#include "radio/mode.h"
#include "rigctl/rigctl_protocol.h"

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

// The rig-control port's clients of one run and what is checked of them.
constexpr int kKeyer = 9;    // keys the set, then goes away
constexpr int kLongSet = 8;  // sends a long set while the adapter is pulled
constexpr int kFuzzers = 3;  // clients 1-3: random lines
// The longest a line may wait: the wait for the idle point, the longest
// set's line time, and the set ahead of it waiting on the radio: a reply's
// time-out, or up to four confirmations answered late (a split set's, with
// replies slowed to about 0.95 s each).
constexpr Micros kLongestWait = kHoldLimit + 2 * kSecond + 4 * kSecond;

// A request line: mostly well formed, now and then garbage or too long.
std::string randomLine(Dice& dice) {
  const char* const lines[] = {"f",
                               "m",
                               "v",
                               "t",
                               "s",
                               "i",
                               "j",
                               "+f",
                               ";m",
                               "|v",
                               "\\chk_vfo",
                               "\\dump_state",
                               "\\get_vfo_info VFOA",
                               "F 14074000",
                               "F 7074000.5",
                               "F 30000000",
                               "M USB 0",
                               "M CW 0",
                               "V VFOB",
                               "V VFOA",
                               "V MEM",
                               "E 5",
                               "E 100",
                               "S 1 VFOB",
                               "S 0 VFOA",
                               "J 100",
                               "J -1280",
                               "Z 30",
                               "U RIT 1",
                               "U XIT 0",
                               "T 0",
                               "I 7060000",
                               "X LSB 0",
                               "K 7060000 CW 0",
                               "F",
                               "M",
                               "q",
                               "F x",
                               "\\get_clock",
                               "T VFOA 0"};
  const int roll = dice.below(100);
  if (roll < 85) return lines[dice.below(static_cast<int>(std::size(lines)))];
  std::string garbage;
  const int length = roll < 98 ? dice.below(40) : 1000 + dice.below(100);
  for (int n = 0; n < length; ++n) garbage += static_cast<char>(' ' + dice.below(95));
  return garbage;
}

struct NetworkScript {
  bool keyer = false;
  Micros keyedAt = 0;
  Micros goneAt = 0;
  bool longSet = false;
  Micros longSetAt = 0;
  Micros pulledAt = 0;
  Micros backAt = 0;  // the adapter plugged in again
  // Whether the radio was away as each line was sent, by client and time.
  std::map<std::pair<int, Micros>, bool> awayAtSend;
  // When a T 1 of the keyer last keyed the set (0 for never), and the transmit
  // switches that left.
  Micros keyerKeyedAt = 0;
  unsigned switchesAtKeying = 0;
  // The port's opens when the keyer went, and whether the first idle wait
  // since has been looked at.
  int opensAtGone = 0;
  bool idleSinceGone = false;
  // The long set answered as carried out although it did not reach the radio.
  bool cutSetDone = false;
  std::string keyerProblem;
  // What the check of the keyer found, for the run's line.
  std::string keyerOutcome;
};

bool radioAway(const Program& program) {
  return program.core.radioAway || program.link.failed();
}

// Lines from the fuzzing clients all through the run, the keyer and the
// long set when the dice say so; each line's moment is looked at as it is
// sent, so that what the radio's absence asks of its answer is known.
void scheduleClients(RadioWorld& w, testkit::ScriptedClients& clients, Dice& dice,
                     NetworkScript& net, bool transmitControl, Micros end) {
  auto send = [&](Micros at, const std::string& line, int client) {
    clients.send(at, line, client);
    Program& program = w.program;
    w.world.actions.at(at, [&net, &program, client, at] {
      net.awayAtSend[{client, at}] = radioAway(program);
    });
  };
  for (int client = 1; client <= kFuzzers; ++client) {
    if (!dice.chance(60)) continue;
    for (Micros t = dice.between(kSecond / 2, 5 * kSecond); t < end;
         t += dice.between(20 * kMillisecond, 3 * kSecond)) {
      send(t, randomLine(dice), client);
    }
  }
  if (transmitControl && dice.chance(80)) {
    net.keyer = true;
    net.keyedAt = dice.between(2 * kSecond, end - 10 * kSecond);
    net.goneAt = net.keyedAt + dice.between(kSecond, 4 * kSecond);
    // Asked again until the set is keyed: a menu or a scan refuses it busy.
    for (Micros t = net.keyedAt; t < net.goneAt; t += 250 * kMillisecond) send(t, "T 1", kKeyer);
    clients.goAway(net.goneAt, kKeyer);
    w.world.actions.at(net.goneAt, [&w, &net] { net.opensAtGone = w.port.opens; });
  }
  if (dice.chance(40)) {
    net.longSet = true;
    net.longSetAt = dice.between(3 * kSecond, end - 5 * kSecond);
    net.pulledAt = net.longSetAt + dice.between(0, 900 * kMillisecond);
    send(net.longSetAt, dice.chance(50) ? "J 1270" : "J -1280", kLongSet);
    net.backAt = net.pulledAt + dice.between(kSecond, 8 * kSecond);
    w.world.actions.at(net.pulledAt, [&w] {
      w.port.hangUp();
      w.port.failOpen = true;
    });
    w.world.actions.at(net.backAt, [&w] { w.port.failOpen = false; });
  }
}

// Watches the rig-control port from between the clients and the program:
// which line of the keyer keyed the set, what the long set was answered
// with the adapter gone, and what the first idle wait after the keyer went
// did, the wait at which the program promises to put its set on receive.
class PortWatch : public LineClients, public WaitingService {
 public:
  PortWatch(RadioWorld& w, testkit::ScriptedClients& clients, NetworkScript& net)
      : w_(w), clients_(clients), net_(net) {}

  // Serves the port in place of `remote`, which serves it through this.
  void standIn(RemoteControl& remote) {
    remote_ = &remote;
    w_.program.events.attachService(this);
  }

  void serve(const LineHandler& handler) override {
    clients_.serve([&](int client, std::string_view line) {
      const bool wasKeyed = w_.program.rig.transmitting;
      const LineReply reply = handler(client, line);
      if (reply.action != LineReply::Action::hold) noteAnswer(client, line, reply, wasKeyed);
      return reply;
    });
  }
  void watchedDescriptors(std::vector<WatchedDescriptor>& out) const override {
    clients_.watchedDescriptors(out);
  }
  bool connected(int client) const override { return clients_.connected(client); }

  bool serve(ServiceMoment moment) override {
    const bool look = moment == ServiceMoment::idle && net_.keyerKeyedAt != 0 &&
                      !net_.idleSinceGone && w_.clock.now() >= net_.goneAt;
    if (!look) return remote_->serve(moment);
    net_.idleSinceGone = true;
    const bool switched = w_.program.rig.transmitSwitches != net_.switchesAtKeying;
    const std::size_t heard = w_.radio.log().size();
    const std::size_t written = w_.port.written.size();
    const bool acted = remote_->serve(moment);
    checkKeyerGone(switched, heard, written);
    return acted;
  }
  Micros nextDeadline() const override { return remote_->nextDeadline(); }

  // The keyer's outcome where no idle wait came after it went: the set
  // must not be left keyed for it when the run ends.
  void endOfRun() {
    if (net_.keyerKeyedAt == 0) {
      net_.keyerOutcome = "never keyed it";
    } else if (!net_.idleSinceGone) {
      net_.keyerOutcome = "switched since";
      if (w_.program.rig.transmitSwitches != net_.switchesAtKeying) return;
      net_.keyerOutcome = "the radio went away meanwhile";
      if (w_.port.opens != net_.opensAtGone || radioAway(w_.program)) return;
      net_.keyerOutcome = "no idle wait since";
      if (w_.radio.state().transmitting) {
        net_.keyerProblem = "the set keyed by a client that went away was still keyed at the end";
      }
    }
  }

 private:
  void noteAnswer(int client, std::string_view line, const LineReply& reply, bool wasKeyed) {
    const Program& program = w_.program;
    // The latest of its T 1 that keyed the set: the claim the program holds.
    if (client == kKeyer && !wasKeyed && program.rig.transmitting && reply.text == "RPRT 0\n") {
      net_.keyerKeyedAt = w_.clock.now();
      net_.switchesAtKeying = program.rig.transmitSwitches;
    }
    // Taken as carried out while nothing more can reach the radio: right
    // only if the radio already stands at the offset asked for.
    if (client == kLongSet && net_.longSet && reply.text == "RPRT 0\n" &&
        w_.clock.now() >= net_.pulledAt && w_.port.hungUp() &&
        w_.radio.state().offset != std::stoi(std::string(line.substr(2)))) {
      net_.cutSetDone = true;
    }
  }

  // The set keyed by the client that went away: put on receive at the first
  // idle wait since, unless the radio went away meanwhile or someone
  // switched it in between.
  void checkKeyerGone(bool switched, std::size_t heardBefore, std::size_t writtenBefore) {
    net_.keyerOutcome = "the radio went away meanwhile";
    if (w_.port.opens != net_.opensAtGone) return;
    net_.keyerOutcome = "switched since";
    if (switched) return;
    const std::vector<sim::HeardCommand>& log = w_.radio.log();
    bool received = false;
    for (std::size_t i = heardBefore; i < log.size(); ++i) {
      if (log[i].text == "RX;" && log[i].understood) received = true;
    }
    // A plain "RX;" (a client's T 0 in the same wait) may still be on the line.
    const bool onTheLine =
        !w_.port.hungUp() && w_.port.written.find("RX;", writtenBefore) != std::string::npos;
    net_.keyerOutcome = "put on receive";
    if (!onTheLine && (!received || w_.radio.state().transmitting)) {
      net_.keyerOutcome = "left keyed";
      net_.keyerProblem = "the set keyed by a client that went away was not put on receive";
    }
  }

  RadioWorld& w_;
  testkit::ScriptedClients& clients_;
  NetworkScript& net_;
  RemoteControl* remote_ = nullptr;
};

// What is wrong with the answers the clients got; empty when nothing is.
std::string clientProblems(const testkit::ScriptedClients& clients, const NetworkScript& net,
                           Micros ended) {
  std::string problems = net.keyerProblem;
  auto add = [&problems](const std::string& problem) {
    if (problems.find(problem) == std::string::npos) problems += " " + problem + ";";
  };
  for (const testkit::ScriptedClients::Answered& a : clients.answered) {
    if (a.answeredAt - a.sentAt > kLongestWait) add("a line waited too long");
    const auto away = net.awayAtSend.find({a.client, a.sentAt});
    if (away != net.awayAtSend.end() && away->second) {
      if (a.answeredAt != a.sentAt) add("a line was not answered at once while the radio was away");
      const rigctl::Request request = rigctl::parseRequest(a.line);
      if (rigctl::needsTheRadio(request) && a.reply.find("RPRT -6") == std::string::npos) {
        add("a request about the radio was answered while it was away: " + a.reply);
      }
    }
  }
  if (net.cutSetDone) add("a set cut short by the pulled adapter was answered as carried out");
  (void)ended;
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
  const bool transmitControl = dice.chance(30);
  w.world.directory.write("quindle.def",
                          transmitControl ? "1DEMO            1722" : "1DEMO            1721");
  w.world.directory.write("scanmems.def", scanFile(dice));
  // Most runs serve the rig-control port too, some of them unattended.
  const bool served = dice.chance(70);
  w.program.core.reconnect = served && dice.chance(30);
  testkit::ScriptedClients clients(w.clock);
  NetworkScript net;
  PortWatch watch(w, clients, net);
  std::unique_ptr<RemoteControl> remote;
  if (served) {
    w.world.waiter.addSource(&clients);
    remote = std::make_unique<RemoteControl>(w.program, watch);
    watch.standIn(*remote);
  }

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
  // Whether the port was open as the terminal went away: at the message
  // about unusable files after a restart it is closed, and stays so.
  bool portOpenAtClose = true;
  if (closes) {
    const Micros closeAt = dice.between(2 * kSecond, end);
    w.world.keyboard.closeAt(closeAt);
    w.world.actions.at(closeAt, [&w, &portOpenAtClose] { portOpenAtClose = w.port.isOpen(); });
  }
  scheduleFault(w, dice, fault, end);
  const std::string mischief = scheduleFileMischief(w, dice, end);
  if (served) {
    scheduleClients(w, clients, dice, net, transmitControl, end);
  }
  w.world.waiter.setTimeLimit(end);

  std::string outcome;
  bool good = true;
  try {
    const int status = runProgram(w.program);
    outcome = "ended with status " + std::to_string(status) +
              (closes && w.world.keyboard.closed() ? " (the terminal went away)" : "");
    // Quit, and a terminal gone, leave the set on receive; unless the
    // adapter is still pulled, when no word can reach it. A port that went
    // with the adapter, or was closed for a restart, is opened anew for them
    // only while the set is keyed: a set that receives already is not worth
    // the open.
    const std::vector<std::string> heard = w.heard();
    const Micros now = w.world.clock.now();
    const bool adapterAway = net.longSet && net.pulledAt <= now && now < net.backAt;
    const bool receiving = !w.radio.state().transmitting;
    const bool lineGoneReceiving = (w.port.hungUp() || !portOpenAtClose) && receiving;
    if (status == 0 && !adapterAway && !lineGoneReceiving &&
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
  if (net.keyer && net.goneAt < ended) watch.endOfRun();
  const std::string clientTrouble = clientProblems(clients, net, ended);
  if (!clientTrouble.empty()) {
    outcome += "; PORT:" + clientTrouble;
    good = false;
  }
  const std::string keyerWent =
      net.keyer && net.goneAt < ended ? ", a keyer went: " + net.keyerOutcome : "";
  const bool setCut = net.longSet && net.pulledAt < ended;
  std::printf(
      "seed %lu  fault %-13s  %4ld keys, %3ld scans started, scanning at %3d and paused at %3d of "
      "them, %5zu commands heard, %6.1f s, file: %s, port: %s%s%s, %zu lines answered  %s\n",
      seed, nameOf(fault), before(tally.keyTimes), before(tally.scanTimes), tally.scanning,
      tally.paused, w.radio.log().size(), static_cast<double>(w.clock.now()) / kSecond,
      mischief.c_str(),
      served ? (w.program.core.reconnect ? "served, --reconnect" : "served") : "-",
      keyerWent.c_str(), setCut ? ", a set cut" : "", clients.answered.size(), outcome.c_str());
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
