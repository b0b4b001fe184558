// ts440sim: the simulated TS-440S on a pseudo-terminal, for trying Quindle
// (or any other program for the set) without a radio.
//
// It makes a pseudo-terminal, links its slave as COM1 in the given directory,
// prints the slave's path on standard output and serves the radio on it in
// real time until SIGTERM, SIGINT or SIGHUP; then it removes the link. It
// keeps a slave descriptor of its own open, so the line stays up while a
// program opens and closes COM1 as often as it likes.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "quindle_version.h"
#include "sim/ts440.h"

namespace {

using quindle::kMicrosPerSecond;
using quindle::kNoDeadline;
using quindle::Micros;
namespace sim = quindle::sim;

volatile sig_atomic_t stopRequested = 0;
volatile sig_atomic_t knobTurns = 0;

void onStopSignal(int) {
  stopRequested = 1;
}

// SIGUSR1 stands for the operator turning the VFO A knob up by 1 kHz, so that
// tests and demonstrations can change the radio from outside.
void onKnobSignal(int) {
  knobTurns = knobTurns + 1;
}

// Applies the knob turns signalled since the last pass, as the front panel
// would: the set hears the new frequency as if it had been keyed in, which
// also sends the report when automatic information is on.
void applyKnobTurns(sim::Ts440& radio, Micros now) {
  while (knobTurns > 0) {
    knobTurns = knobTurns - 1;
    long long frequency = radio.state().vfo[0].frequency + 1000;
    if (frequency > sim::kHighestFrequency) frequency = sim::kLowestFrequency;
    char command[32];
    std::snprintf(command, sizeof command, "FA%011lld;", frequency);
    radio.receive(command, now);
  }
}

constexpr const char* kUsage =
    "usage: ts440sim [options]\n"
    "Serves a simulated Kenwood TS-440S on a pseudo-terminal linked as COM1.\n"
    "\n"
    "  --dir DIR            make the COM1 link in DIR (default: .)\n"
    "  --function F         work from A, B or M (or 0, 1, 2; default A)\n"
    "  --split 0|1          split off or on (default 0)\n"
    "  --vfo-a FREQ         VFO A frequency, hertz or MHz with a point (14.195)\n"
    "  --mode-a MODE        VFO A mode: LSB USB CW FM AM FSK or 1-6\n"
    "  --vfo-b FREQ         VFO B frequency\n"
    "  --mode-b MODE        VFO B mode\n"
    "  --channel CC         current memory channel 00-99\n"
    "  --memory-file FILE   load the memory channels from a .MRY file\n"
    "  --pace / --no-pace   send at 4800 baud (default) or at once\n"
    "  --reply-delay MS     wait this long before answering\n"
    "  --silent             obey but never answer\n"
    "  --trickle MS         send every character MS milliseconds apart\n"
    "  --garble             answer with the right length but wrong characters\n"
    "  --unsolicited SECS   send an information reply every SECS seconds\n"
    "  --strict             answer ?; to a CR, a LF and an unknown command\n"
    "  --busy N             refuse every Nth command heard with ?;\n"
    "  --drop N             lose every Nth character sent\n"
    "  --zeros              zeros instead of blanks where the reply carries nothing\n"
    "  --log FILE           write the commands heard, with times, to FILE\n"
    "  --help               show this text\n"
    "  --version            show the version\n"
    "\n"
    "SIGUSR1 turns the VFO A knob up by 1 kHz, as an operator at the set would.\n"
    "\n"
    "The slave's path is printed on standard output. The link is removed when\n"
    "the simulator ends on SIGTERM, SIGINT or SIGHUP.\n";

struct Options {
  std::string directory = ".";
  std::string memoryFile;
  std::string logFile;
  bool paced = true;
  bool zeros = false;
  bool silent = false;
  bool garble = false;
  bool strict = false;
  int busy = 0;
  int drop = 0;
  Micros replyDelay = 0;
  Micros trickle = 0;
  Micros unsolicited = 0;
};

bool fail(const std::string& message) {
  std::fprintf(stderr, "ts440sim: %s\n", message.c_str());
  return false;
}

// A decimal number with an optional fraction, scaled by `unit` (1000 for
// milliseconds in microseconds, for instance); -1 when it does not read.
long long scaledNumber(std::string_view text, long long unit) {
  const std::size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  std::string_view fraction = point == std::string_view::npos ? "" : text.substr(point + 1);
  if (whole.empty() && fraction.empty()) return -1;
  long long value = 0;
  for (char c : whole) {
    if (c < '0' || c > '9' || value > 1'000'000'000'000LL) return -1;
    value = value * 10 + (c - '0');
  }
  value *= unit;
  long long place = unit;
  for (char c : fraction) {
    if (c < '0' || c > '9') return -1;
    place /= 10;
    value += (c - '0') * place;
  }
  return value;
}

// Hertz, or megahertz when the text has a point.
long long frequencyArgument(std::string_view text) {
  if (text.find('.') != std::string_view::npos) return scaledNumber(text, 1'000'000);
  return scaledNumber(text, 1);
}

bool parseOptions(int argc, char** argv, Options& options, sim::RadioState& state) {
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) return fail(option + " needs a value");
      out = argv[++i];
      return true;
    };
    std::string text;
    if (option == "--help") {
      std::fputs(kUsage, stdout);
      std::exit(0);
    } else if (option == "--version") {
      std::printf("ts440sim %s\n", quindle::kQuindleVersion);
      std::exit(0);
    } else if (option == "--pace") {
      options.paced = true;
    } else if (option == "--no-pace") {
      options.paced = false;
    } else if (option == "--silent") {
      options.silent = true;
    } else if (option == "--garble") {
      options.garble = true;
    } else if (option == "--zeros") {
      options.zeros = true;
    } else if (option == "--strict") {
      options.strict = true;
    } else if (option == "--busy" || option == "--drop") {
      if (!value(text)) return false;
      const long long every = scaledNumber(text, 1);
      if (text.find('.') != std::string::npos || every < 1 || every > 1'000'000) {
        return fail(option + " takes a whole number from 1 to 1000000");
      }
      (option == "--busy" ? options.busy : options.drop) = static_cast<int>(every);
    } else if (option == "--dir") {
      if (!value(options.directory)) return false;
    } else if (option == "--memory-file") {
      if (!value(options.memoryFile)) return false;
    } else if (option == "--log") {
      if (!value(options.logFile)) return false;
    } else if (option == "--function") {
      if (!value(text)) return false;
      const std::string f = text == "A" || text == "a"   ? "0"
                            : text == "B" || text == "b" ? "1"
                            : text == "M" || text == "m" ? "2"
                                                         : text;
      if (f != "0" && f != "1" && f != "2") return fail("--function takes A, B or M");
      state.function = f[0] - '0';
    } else if (option == "--split") {
      if (!value(text)) return false;
      if (text != "0" && text != "1") return fail("--split takes 0 or 1");
      state.split = text == "1";
    } else if (option == "--vfo-a" || option == "--vfo-b") {
      if (!value(text)) return false;
      const long long hertz = frequencyArgument(text);
      if (hertz < sim::kLowestFrequency || hertz > sim::kHighestFrequency) {
        return fail(option + ": " + text + " is not a frequency of 30 kHz to 30 MHz");
      }
      state.vfo[option == "--vfo-a" ? 0 : 1].frequency = hertz;
    } else if (option == "--mode-a" || option == "--mode-b") {
      if (!value(text)) return false;
      const int mode = sim::modeFromText(text);
      if (mode < 1) return fail(option + ": " + text + " is not LSB, USB, CW, FM, AM or FSK");
      state.vfo[option == "--mode-a" ? 0 : 1].mode = mode;
    } else if (option == "--channel") {
      if (!value(text)) return false;
      const long long channel = scaledNumber(text, 1);
      if (text.find('.') != std::string::npos || channel < 0 || channel >= sim::kChannelCount) {
        return fail("--channel takes 00 to 99");
      }
      state.channel = static_cast<int>(channel);
    } else if (option == "--reply-delay" || option == "--trickle") {
      if (!value(text)) return false;
      const long long micros = scaledNumber(text, 1000);
      if (micros < 0) return fail(option + " takes milliseconds");
      (option == "--trickle" ? options.trickle : options.replyDelay) = micros;
    } else if (option == "--unsolicited") {
      if (!value(text)) return false;
      const long long micros = scaledNumber(text, kMicrosPerSecond);
      if (micros <= 0) return fail("--unsolicited takes seconds, more than 0");
      options.unsolicited = micros;
    } else {
      return fail("unknown option " + option + " (see --help)");
    }
  }
  if (!options.memoryFile.empty()) {
    std::ifstream in(options.memoryFile, std::ios::binary);
    if (!in) return fail(options.memoryFile + ": " + std::strerror(errno));
    std::ostringstream image;
    image << in.rdbuf();
    std::string error;
    if (!sim::loadMemoryImage(image.str(), state, error)) {
      return fail(options.memoryFile + ": " + error);
    }
  }
  return true;
}

Micros monotonicMicros() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<Micros>(now.tv_sec) * kMicrosPerSecond + now.tv_nsec / 1000;
}

std::string linkTarget(const std::string& path) {
  char target[4096];
  const ssize_t length = readlink(path.c_str(), target, sizeof target - 1);
  if (length <= 0) return {};
  return std::string(target, static_cast<std::size_t>(length));
}

// Links `slave` as `link`. An old link is replaced when it leads nowhere or to
// a pseudo-terminal (a simulator that was killed); anything else, such as a
// link to a real serial adapter or a regular file, is left alone and refused.
bool makeLink(const std::string& link, const std::string& slave) {
  struct stat entry {};
  if (lstat(link.c_str(), &entry) == 0) {
    if (!S_ISLNK(entry.st_mode)) {
      return fail(link + " exists and is not a symbolic link; not replacing it");
    }
    const std::string target = linkTarget(link);
    struct stat pointed {};
    const bool dangling = stat(link.c_str(), &pointed) != 0;
    if (!dangling && target.rfind("/dev/pts/", 0) != 0) {
      return fail(link + " leads to " + target + ", not to a pseudo-terminal; not replacing it");
    }
  } else if (errno != ENOENT) {
    return fail(link + ": " + std::strerror(errno));
  }
  // Made under another name and renamed over, so COM1 is never missing or
  // half made for a program that looks at that moment.
  const std::string fresh = link + ".ts440sim-" + std::to_string(getpid());
  unlink(fresh.c_str());
  if (symlink(slave.c_str(), fresh.c_str()) != 0) {
    return fail(fresh + ": " + std::strerror(errno));
  }
  if (rename(fresh.c_str(), link.c_str()) != 0) {
    const int error = errno;
    unlink(fresh.c_str());
    return fail(link + ": " + std::strerror(error));
  }
  return true;
}

std::string printable(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    if (c >= 32 && c < 127 && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
      out += escaped;
    }
  }
  return out;
}

void writeLog(std::FILE* log, const sim::Ts440& radio, std::size_t& written) {
  if (log == nullptr) return;
  const auto& heard = radio.log();
  for (; written < heard.size(); ++written) {
    const sim::HeardCommand& command = heard[written];
    const char* mark = command.busy         ? "  (refused: busy)"
                       : command.understood ? ""
                                            : "  (not understood)";
    std::fprintf(log, "%6lld.%06lld  %s%s\n", static_cast<long long>(command.at / kMicrosPerSecond),
                 static_cast<long long>(command.at % kMicrosPerSecond),
                 printable(command.text).c_str(), mark);
  }
  std::fflush(log);
}

// Sends what is due to the master. Characters the line cannot take (nobody
// reads the slave and its buffer is full) are lost, as on a real line.
void sendDue(int master, const std::string& due) {
  std::size_t sent = 0;
  while (sent < due.size()) {
    const ssize_t n = write(master, due.data() + sent, due.size() - sent);
    if (n > 0) {
      sent += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      return;
    }
  }
}

int serve(const Options& options, const sim::RadioState& start) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
    fail(std::string("cannot make a pseudo-terminal: ") + std::strerror(errno));
    return 1;
  }
  const char* slaveName = ptsname(master);
  if (slaveName == nullptr) {
    fail(std::string("ptsname: ") + std::strerror(errno));
    return 1;
  }
  const std::string slave = slaveName;
  // Our own slave descriptor keeps the line up between the program's opens.
  const int slaveFd = open(slave.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slaveFd < 0) {
    fail(slave + ": " + std::strerror(errno));
    return 1;
  }
  // Raw both ways: no echo, no line editing, no CR/LF translation.
  for (int fd : {slaveFd, master}) {
    termios line{};
    if (tcgetattr(fd, &line) == 0) {
      cfmakeraw(&line);
      cfsetispeed(&line, B4800);
      cfsetospeed(&line, B4800);
      tcsetattr(fd, TCSANOW, &line);
    }
  }
  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);

  std::FILE* log = nullptr;
  if (!options.logFile.empty()) {
    log = std::fopen(options.logFile.c_str(), "w");
    if (log == nullptr) {
      fail(options.logFile + ": " + std::strerror(errno));
      return 1;
    }
  }

  const std::string link = options.directory + "/COM1";
  if (!makeLink(link, slave)) {
    if (log != nullptr) std::fclose(log);
    return 1;
  }
  std::printf("%s\n", slave.c_str());
  std::fflush(stdout);

  sim::Ts440 radio(start);
  radio.setPaced(options.paced);
  radio.setZeros(options.zeros);
  radio.setReplyDelay(options.replyDelay);
  radio.setSilent(options.silent);
  radio.setTrickle(options.trickle);
  radio.setGarble(options.garble);
  radio.setUnsolicited(options.unsolicited);
  radio.setStrict(options.strict);
  radio.setBusy(options.busy);
  radio.setDrop(options.drop);

  sigset_t waitMask;
  sigprocmask(SIG_SETMASK, nullptr, &waitMask);
  sigdelset(&waitMask, SIGTERM);
  sigdelset(&waitMask, SIGINT);
  sigdelset(&waitMask, SIGHUP);
  sigdelset(&waitMask, SIGUSR1);

  const Micros epoch = monotonicMicros();
  std::size_t logged = 0;
  char chunk[4096];
  while (stopRequested == 0) {
    Micros now = monotonicMicros() - epoch;
    applyKnobTurns(radio, now);
    sendDue(master, radio.takeOutput(now));
    const Micros next = radio.nextEventTime();
    timespec timeout{};
    timespec* timeoutPointer = nullptr;
    if (next != kNoDeadline) {
      const Micros wait = next > now ? next - now : 0;
      timeout.tv_sec = static_cast<time_t>(wait / kMicrosPerSecond);
      timeout.tv_nsec = static_cast<long>(wait % kMicrosPerSecond) * 1000;
      timeoutPointer = &timeout;
    }
    pollfd want{master, POLLIN, 0};
    const int ready = ppoll(&want, 1, timeoutPointer, &waitMask);
    if (ready < 0) continue;  // a signal; the loop condition decides
    if (ready == 0) continue;
    if ((want.revents & POLLIN) != 0) {
      const ssize_t n = read(master, chunk, sizeof chunk);
      if (n > 0) {
        now = monotonicMicros() - epoch;
        radio.receive(std::string_view(chunk, static_cast<std::size_t>(n)), now);
        writeLog(log, radio, logged);
      }
    } else if ((want.revents & (POLLHUP | POLLERR)) != 0) {
      // Cannot happen while our slave descriptor is open; never spin on it.
      usleep(50'000);
    }
  }

  if (linkTarget(link) == slave) unlink(link.c_str());
  if (log != nullptr) std::fclose(log);
  close(slaveFd);
  close(master);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  sim::RadioState start = sim::defaultStartState();
  if (!parseOptions(argc, argv, options, start)) return 2;

  // SIGINT and SIGHUP stay ignored when they were ignored on entry (a
  // background job of a script, such as the demo's), so a Ctrl-C meant for
  // the program in the foreground does not pull the radio away from it.
  struct sigaction action {};
  action.sa_handler = onStopSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTERM, &action, nullptr);
  for (int signalNumber : {SIGINT, SIGHUP}) {
    struct sigaction old {};
    sigaction(signalNumber, nullptr, &old);
    if (old.sa_handler != SIG_IGN) sigaction(signalNumber, &action, nullptr);
  }
  struct sigaction knob {};
  knob.sa_handler = onKnobSignal;
  sigemptyset(&knob.sa_mask);
  sigaction(SIGUSR1, &knob, nullptr);
  signal(SIGPIPE, SIG_IGN);
  // The stop signals are let through only while waiting, so a stop is never
  // missed between the check and the wait.
  sigset_t blocked;
  sigemptyset(&blocked);
  sigaddset(&blocked, SIGTERM);
  sigaddset(&blocked, SIGINT);
  sigaddset(&blocked, SIGHUP);
  sigaddset(&blocked, SIGUSR1);
  sigprocmask(SIG_BLOCK, &blocked, nullptr);

  return serve(options, start);
}
