#include "platform/serial_port_posix.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/exit_guard.h"

namespace quindle {
namespace {

constexpr auto kWriteStallLimit = std::chrono::seconds(1);
constexpr Micros kCloseDrainLimit = kMicrosPerSecond;
// The farewell gives up after this long, whatever the line does.
constexpr Micros kFarewellLimit = 300'000;

// Monotonic microseconds; safe to call from a signal handler.
Micros monotonicMicros() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<Micros>(now.tv_sec) * kMicrosPerSecond + now.tv_nsec / 1000;
}

// Characters in the system's output queue, or 0 when it cannot say.
std::size_t queuedOutput(int fd) {
  int queued = 0;
  if (::ioctl(fd, TIOCOUTQ, &queued) != 0 || queued < 0) return 0;
  return static_cast<std::size_t>(queued);
}

void sleepMicros(Micros duration) {
  if (duration <= 0) return;
  timespec pause{static_cast<time_t>(duration / kMicrosPerSecond),
                 static_cast<long>(duration % kMicrosPerSecond) * 1000};
  ::nanosleep(&pause, nullptr);
}

bool isPortDigit(char digit) {
  return digit >= '1' && digit <= '9';
}

// The name of the directory entry that is `COMn` in any letter case, or empty.
// When several spellings exist the choice is fixed: the one that sorts first.
std::string findComEntry(const std::string& directory, char digit) {
  const char wanted[] = {'c', 'o', 'm', digit, '\0'};
  std::string found;
  DIR* dir = ::opendir(directory.c_str());
  if (dir == nullptr) return found;
  while (const dirent* entry = ::readdir(dir)) {
    if (::strcasecmp(entry->d_name, wanted) != 0) continue;
    if (found.empty() || entry->d_name < found) found = entry->d_name;
  }
  ::closedir(dir);
  return found;
}

std::string linkTarget(const std::string& path) {
  char target[PATH_MAX];
  ssize_t length = ::readlink(path.c_str(), target, sizeof target - 1);
  if (length <= 0) return {};
  return std::string(target, static_cast<std::size_t>(length));
}

std::string systemReason(int error) {
  if (error == EBUSY || error == EWOULDBLOCK) return "in use by another program";
  return std::strerror(error);
}

// What an open() that failed with `error` tells the operator.
PortFault openFaultOf(int error) {
  switch (error) {
    case ENOENT:   // no such device, or a COMn link that leads nowhere
    case ENOTDIR:  // a path through something that is no directory
    case ENXIO:    // a device node without a device behind it
    case ENODEV:
      return PortFault::notFound;
    case EACCES:
    case EPERM:
      return PortFault::noPermission;
    case EBUSY:  // TIOCEXCL held by another program
    case EWOULDBLOCK:
      return PortFault::inUse;
    default:
      return PortFault::other;
  }
}

// What a terminal call that failed with `error` on an open descriptor says:
// ENOTTY and EINVAL mean the file is no terminal at all.
PortFault terminalFaultOf(int error) {
  return error == ENOTTY || error == EINVAL ? PortFault::notSerial : PortFault::other;
}

std::string digitText(char digit) {
  if (digit > ' ' && digit < 127) return std::string(1, digit);
  return "code " + std::to_string(static_cast<unsigned char>(digit));
}

}  // namespace

PosixSerialPort::PosixSerialPort(std::string directory) : directory_(std::move(directory)) {}

PosixSerialPort::~PosixSerialPort() {
  close();
}

std::string PosixSerialPort::devicePathFor(char portDigit) const {
  if (!isPortDigit(portDigit)) return {};
  std::string entry = findComEntry(directory_, portDigit);
  if (!entry.empty()) return directory_ + "/" + entry;
  return "/dev/ttyS" + std::to_string(portDigit - '1');
}

// "COM1 (/dev/ttyUSB0)" for a link in the directory, "COM1" for another kind
// of entry, the bare path for a system device.
std::string PosixSerialPort::describe(const std::string& path) const {
  const std::string prefix = directory_ + "/";
  if (path.compare(0, prefix.size(), prefix) != 0) return path;
  std::string label = path.substr(prefix.size());
  std::string target = linkTarget(path);
  if (!target.empty()) label += " (" + target + ")";
  return label;
}

// The device a COMn link leads to, through any further links (a
// /dev/serial/by-id name ends at its /dev/ttyUSBn); as much of the way as
// exists when the link leads nowhere; the path itself for anything else.
std::string PosixSerialPort::deviceAsKnown(const std::string& path) const {
  namespace fs = std::filesystem;
  std::error_code failed;
  fs::path known = path;
  if (fs::is_symlink(fs::symlink_status(known, failed))) {
    fs::path target = fs::read_symlink(known, failed);
    if (!failed) known = target.is_absolute() ? target : fs::path(directory_) / target;
  }
  fs::path resolved = fs::weakly_canonical(known, failed);
  if (!failed) known = resolved;
  return known.lexically_normal().string();
}

// "COM1 -> /dev/serial/by-id/usb-... -> /dev/ttyUSB0": the entry of the
// directory, the link as it stands in it, and the device at its end when
// that is another name.
std::string PosixSerialPort::routeTo(const std::string& path) const {
  const std::string prefix = directory_ + "/";
  if (path.compare(0, prefix.size(), prefix) != 0) return device_;
  std::string route = path.substr(prefix.size());
  const std::string target = linkTarget(path);
  if (!target.empty()) route += " -> " + target;
  if (device_ != (target.empty() ? path : target)) route += " -> " + device_;
  return route;
}

bool PosixSerialPort::open(char portDigit, std::string& error) {
  close();
  error.clear();
  device_.clear();
  route_.clear();
  if (!isPortDigit(portDigit)) {
    error = "serial port " + digitText(portDigit) + ": the port digit must be 1 to 9";
    fault_ = PortFault::badDigit;
    return false;
  }
  const std::string path = devicePathFor(portDigit);
  device_ = deviceAsKnown(path);
  route_ = routeTo(path);
  // Non-blocking, so that a line without carrier cannot hold the open.
  int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    const int openError = errno;
    error = describe(path) + ": " + systemReason(openError);
    fault_ = openFaultOf(openError);
    return false;
  }
  fd_ = fd;
  hungUp_ = false;
  buffer_.clear();
  std::string reason;
  if (!setUp(reason)) {
    error = describe(path) + ": " + reason;
    close();
    return false;
  }
  fault_ = PortFault::none;
  return true;
}

// Sets fault_ when it fails.
bool PosixSerialPort::setUp(std::string& reason) {
  if (!::isatty(fd_)) {
    fault_ = terminalFaultOf(errno);
    reason = "not a serial port";
    return false;
  }
  if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    fault_ = errno == EWOULDBLOCK ? PortFault::inUse : PortFault::other;
    reason = systemReason(errno);
    return false;
  }
  if (::tcgetattr(fd_, &saved_) != 0) {
    fault_ = terminalFaultOf(errno);
    reason = std::strerror(errno);
    return false;
  }
  settingsSaved_ = true;
  undoToken_ = registerUndo(&PosixSerialPort::restoreSettings, this);
  // Keeps other programs from opening the device while we hold it (root is
  // not kept out by this; the lock above covers programs that also lock).
  ::ioctl(fd_, TIOCEXCL);

  termios line = saved_;
  ::cfmakeraw(&line);
  line.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CRTSCTS);
  line.c_cflag |= CS8 | CSTOPB | CLOCAL | CREAD;
  line.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
  line.c_cc[VMIN] = 0;
  line.c_cc[VTIME] = 0;
  ::cfsetispeed(&line, B4800);
  ::cfsetospeed(&line, B4800);
  if (::tcsetattr(fd_, TCSANOW, &line) != 0) {
    fault_ = PortFault::other;
    reason = std::strerror(errno);
    return false;
  }
  // tcsetattr succeeds when any part of the request took; check the parts
  // the transceiver depends on.
  termios applied{};
  if (::tcgetattr(fd_, &applied) != 0 || ::cfgetospeed(&applied) != B4800 ||
      ::cfgetispeed(&applied) != B4800 || (applied.c_cflag & CSIZE) != CS8 ||
      (applied.c_cflag & (PARENB | CRTSCTS)) != 0 || (applied.c_cflag & CSTOPB) == 0) {
    fault_ = PortFault::other;
    reason = "the device does not take 4800 baud, 8 data bits, no parity, 2 stop bits";
    return false;
  }
  // A pseudo-terminal has no modem lines; that is not a fault.
  int lines = TIOCM_DTR | TIOCM_RTS;
  ::ioctl(fd_, TIOCMBIS, &lines);
  // Characters left from before the open would shift every reply.
  ::tcflush(fd_, TCIFLUSH);
  lineFreeAt_ = 0;
  setFarewell(&PosixSerialPort::farewell, this);
  return true;
}

void PosixSerialPort::setLastWords(std::string bytes) {
  lastWordsLength_ = std::min(bytes.size(), sizeof lastWords_);
  std::memcpy(lastWords_, bytes.data(), lastWordsLength_);
}

void PosixSerialPort::setStopWords(std::string bytes) {
  stopWordsLength_ = std::min(bytes.size(), sizeof stopWords_);
  std::memcpy(stopWords_, bytes.data(), stopWordsLength_);
}

void PosixSerialPort::farewell(void* port, int signal) {
  static_cast<PosixSerialPort*>(port)->sayFarewell(signal);
}

// Runs from a signal handler: only write, poll, ioctl, clock_gettime and
// nanosleep, each bounded by the farewell's time limit.
Farewell PosixSerialPort::sayFarewell(int signal) {
  const bool stopping = isStopSignal(signal);
  Farewell said;
  said.words = stopping ? std::string_view(stopWords_, stopWordsLength_)
                        : std::string_view(lastWords_, lastWordsLength_);
  if (fd_ < 0 || hungUp_ || said.words.empty()) return said;
  const Micros start = monotonicMicros();
  const Micros giveUp = start + kFarewellLimit;
  const char* text = said.words.data();
  std::size_t left = said.words.size();
  while (left > 0 && monotonicMicros() < giveUp) {
    const ssize_t n = ::write(fd_, text, left);
    if (n > 0) {
      text += n;
      left -= static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return said;  // the line is gone
    pollfd want{fd_, POLLOUT, 0};
    if (::poll(&want, 1, 10) < 0 && errno != EINTR) return said;
  }
  said.sent = left == 0;
  if (stopping && said.sent) stopWordsSaid_.fetch_add(1);
  // What was written must leave at 4800 baud before the settings change, or
  // before the program stops.
  const std::size_t sent = said.words.size() - left;
  const Micros lineDone = std::max(lineFreeAt_, start) + lineTime(sent);
  if (stopping) lineFreeAt_ = lineDone;
  for (;;) {
    const Micros now = monotonicMicros();
    if (now >= giveUp) return said;
    const std::size_t queued = queuedOutput(fd_);
    if (queued == 0 && now >= lineDone) return said;
    const Micros wait = std::max(lineDone - now, lineTime(queued));
    sleepMicros(std::min(wait, giveUp - now));
  }
}

Micros PosixSerialPort::timeUntilSent() {
  if (fd_ < 0 || hungUp_) return 0;
  const Micros now = monotonicMicros();
  Micros left = lineFreeAt_ > now ? lineFreeAt_ - now : 0;
  // The system may know of more than our account: characters it could not
  // send yet (a USB adapter's own pace).
  if (const std::size_t queued = queuedOutput(fd_)) left = std::max(left, lineTime(queued));
  return left;
}

void PosixSerialPort::drain() {
  if (fd_ < 0 || hungUp_) return;
  while (::tcdrain(fd_) != 0 && errno == EINTR) {
  }
}

void PosixSerialPort::restoreSettings(void* port) {
  auto* self = static_cast<PosixSerialPort*>(port);
  if (self->fd_ < 0 || !self->settingsSaved_) return;
  ::tcsetattr(self->fd_, TCSANOW, &self->saved_);
  ::ioctl(self->fd_, TIOCNXCL);
}

void PosixSerialPort::close() {
  if (fd_ < 0) return;
  if (settingsSaved_) {
    if (!hungUp_) waitForOutputToLeave();
    restoreSettings(this);
  }
  clearFarewell(this);
  if (undoToken_ >= 0) dropUndo(undoToken_);
  undoToken_ = -1;
  ::close(fd_);  // also releases the lock
  fd_ = -1;
  hungUp_ = false;
  settingsSaved_ = false;
  buffer_.clear();
}

// The last commands (such as the ones sent at shutdown) must leave at 4800
// baud before the original settings come back; a stuck line is not waited
// for beyond a second.
//
// The system's queue empties before the device's own buffer has sent its
// last characters, so the port's account of line time is waited out too.
void PosixSerialPort::waitForOutputToLeave() {
  const Micros giveUp = monotonicMicros() + kCloseDrainLimit;
  for (;;) {
    const Micros now = monotonicMicros();
    const std::size_t queued = queuedOutput(fd_);
    if ((queued == 0 && now >= lineFreeAt_) || now >= giveUp) return;
    const Micros wait = std::max(lineFreeAt_ - now, lineTime(queued));
    sleepMicros(std::min(wait, giveUp - now));
  }
}

bool PosixSerialPort::write(std::string_view bytes) {
  if (fd_ < 0 || hungUp_) return false;
  std::size_t sent = 0;
  auto giveUp = std::chrono::steady_clock::now() + kWriteStallLimit;
  while (sent < bytes.size()) {
    ssize_t n = ::write(fd_, bytes.data() + sent, bytes.size() - sent);
    if (n > 0) {
      sent += static_cast<std::size_t>(n);
      // The line starts on them now, or when it has finished what it had.
      lineFreeAt_ =
          std::max(lineFreeAt_, monotonicMicros()) + lineTime(static_cast<std::size_t>(n));
      giveUp = std::chrono::steady_clock::now() + kWriteStallLimit;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
      hungUp_ = true;  // EIO or worse: the line will take nothing more
      return false;
    }
    // The output queue is full: wait for room, but not forever.
    auto left =
        std::chrono::ceil<std::chrono::milliseconds>(giveUp - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd want{fd_, POLLOUT, 0};
    int ready = ::poll(&want, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno != EINTR) return false;
    if (ready > 0 && (want.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
      hungUp_ = true;
      return false;
    }
  }
  return true;
}

// Reads on after a hang-up too: what arrived before it is still delivered,
// and a hung-up descriptor answers at once.
void PosixSerialPort::drainSystemBuffer() {
  if (fd_ < 0) return;
  char chunk[4096];
  for (;;) {
    ssize_t n = ::read(fd_, chunk, sizeof chunk);
    if (n > 0) {
      buffer_.append(chunk, static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    if (n < 0) {
      hungUp_ = true;  // EIO: the device or the far end is gone
      return;
    }
    // A raw line with VMIN 0 reads 0 both when it is empty and when it has
    // been hung up; only the hang-up shows in poll.
    pollfd probe{fd_, POLLIN, 0};
    if (::poll(&probe, 1, 0) > 0 && (probe.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
      hungUp_ = true;
    }
    return;
  }
}

// A hang-up shows in poll before any read or write meets it; what is still
// in the system's buffer stays readable.
bool PosixSerialPort::lost() const {
  if (fd_ < 0) return false;
  if (hungUp_) return true;
  pollfd probe{fd_, 0, 0};
  return ::poll(&probe, 1, 0) > 0 && (probe.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

int PosixSerialPort::available() {
  drainSystemBuffer();
  return static_cast<int>(std::min<std::size_t>(buffer_.size(), INT_MAX));
}

std::string PosixSerialPort::read(int count) {
  drainSystemBuffer();
  if (count <= 0) return {};
  std::size_t taken = std::min(buffer_.size(), static_cast<std::size_t>(count));
  std::string text = buffer_.substr(0, taken);
  buffer_.erase(0, taken);
  return text;
}

}  // namespace quindle
