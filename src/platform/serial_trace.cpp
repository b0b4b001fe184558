/*
 * Passes calls on to the wrapped port and turns their results into stamped lines of text. Ordinary
 * calls build strings and write them through put, while a signal goes through sayFarewell, which
 * builds its lines in fixed arrays and hands them to write(2). Both paths share receiving_, which
 * tells whether the last line still lacks its newline, so that an event ends that line before
 * adding its own. A successful open registers the farewell with the exit guard; close and the
 * destructor withdraw it.
 */
#include "platform/serial_trace.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/exit_guard.h"

namespace quindle {
namespace {

// One byte as the trace shows it, into `out` (at most four characters);
// returns how many.
std::size_t escapeByte(char c, char out[4]) {
  static constexpr char kHex[] = "0123456789abcdef";
  // Plain char may be signed; as unsigned, a high byte stays within kHex when split: 0x1b gives 1
  // and b, shown as \x1b.
  const auto byte = static_cast<unsigned char>(c);
  const char* named = c == '\\'   ? "\\\\"
                      : c == '\r' ? "\\r"
                      : c == '\n' ? "\\n"
                      : c == '\t' ? "\\t"
                                  : nullptr;
  if (named != nullptr) {
    out[0] = named[0];
    out[1] = named[1];
    return 2;
  }
  if (byte < 0x20 || byte >= 0x7f) {
    out[0] = '\\';
    out[1] = 'x';
    out[2] = kHex[byte >> 4];
    out[3] = kHex[byte & 0x0f];
    return 4;
  }
  out[0] = c;
  return 1;
}

// A line put together in place, for the signal handler: what does not fit
// is left out.
class LineInPlace {
 public:
  void add(std::string_view text) {
    for (const char c : text) {
      if (length_ < sizeof text_) text_[length_++] = c;
    }
  }
  void addEscaped(std::string_view bytes) {
    for (const char c : bytes) {
      char shown[4];
      add(std::string_view(shown, escapeByte(c, shown)));
    }
  }
  // "%lld", or with `width` at least that many digits, padded with `pad`.
  void addNumber(long long value, int width = 0, char pad = ' ') {
    char digits[24];
    int count = 0;
    // Negating in unsigned arithmetic also works for the lowest long long, whose magnitude does
    // not fit the signed type.
    unsigned long long left = value < 0 ? 0ULL - static_cast<unsigned long long>(value)
                                        : static_cast<unsigned long long>(value);
    do {
      digits[count++] = static_cast<char>('0' + left % 10);
      left /= 10;
    } while (left > 0 && count < static_cast<int>(sizeof digits));
    const int sign = value < 0 ? 1 : 0;
    // The sign counts towards the width: 2591 with width 6 and '0' becomes 002591, and -5 with
    // width 4 gets two pads.
    for (int i = count + sign; i < width; ++i) add(std::string_view(&pad, 1));
    if (sign != 0) add("-");
    while (count > 0) add(std::string_view(&digits[--count], 1));
  }
  // Seconds since the start, to the microsecond, and a blank.
  void addStamp(Micros since) {
    addNumber(since / kMicrosPerSecond, 6);
    add(".");
    addNumber(since % kMicrosPerSecond, 6, '0');
    add(" ");
  }
  std::string_view text() const { return {text_, length_}; }

 private:
  char text_[160];
  std::size_t length_ = 0;
};

}  // namespace

std::string traceEscaped(std::string_view bytes) {
  std::string shown;
  shown.reserve(bytes.size());
  for (const char c : bytes) {
    char escaped[4];
    shown.append(escaped, escapeByte(c, escaped));
  }
  return shown;
}

SerialTrace::SerialTrace(SerialPort& port, std::FILE* file, Clock& clock)
    : port_(port), file_(file), clock_(clock), start_(clock.now()) {}

SerialTrace::~SerialTrace() {
  clearFarewell(this);
  endReceivedLine();
}

// Writes `text` and flushes it; the first failure stops the trace.
void SerialTrace::put(const std::string& text) {
  if (file_ == nullptr || !writeError_.empty()) return;
  // Cleared so that a failure that sets no errno gives "write error", not an older reason.
  errno = 0;
  if (std::fputs(text.c_str(), file_) == EOF || std::fflush(file_) != 0 || std::ferror(file_)) {
    writeError_ = errno != 0 ? std::strerror(errno) : "write error";
    // The handler tests this flag and not the string, which a signal may catch half assigned.
    stopped_ = true;
  }
}

// Writes `length` bytes of `text` with write(2), for the signal handler: the
// stream's buffer is empty, since every line is flushed as it is written.
void SerialTrace::putFromHandler(const char* text, std::size_t length) {
  if (file_ == nullptr || stopped_) return;
  const int fd = fileno(file_);
  while (length > 0) {
    const ssize_t n = ::write(fd, text, length);
    // An interrupted write is tried again; any other failure drops the rest, so that the handler
    // can go on to the port's own farewell.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    text += n;
    length -= static_cast<std::size_t>(n);
  }
}

// Seconds since the start, to the microsecond, and a blank.
std::string SerialTrace::timeStamp() {
  LineInPlace stamp;
  stamp.addStamp(clock_.now() - start_);
  return std::string(stamp.text());
}

void SerialTrace::endReceivedLine() {
  if (!receiving_) return;
  receiving_ = false;
  put("\n");
}

void SerialTrace::noteEvent(const std::string& text) {
  endReceivedLine();
  put(timeStamp() + text + "\n");
}

void SerialTrace::note(std::string_view remark) {
  noteEvent("-- " + traceEscaped(remark));
}

void SerialTrace::noteIfLost() {
  // The flag holds the note to one per open, since open() clears it.
  if (!lostNoted_ && port_.isOpen() && port_.lost()) {
    lostNoted_ = true;
    noteEvent("line lost: " + port_.device());
  }
}

bool SerialTrace::open(char portDigit, std::string& error) {
  const bool opened = port_.open(portDigit, error);
  lostNoted_ = false;
  const std::string port = std::string("port ") + portDigit;
  noteEvent(opened ? "open " + port + ": " + port_.device()
                   : "open " + port + " failed: " + traceEscaped(error));
  // The port's own farewell gives way to the trace's, which passes it on.
  if (opened) setFarewell(&SerialTrace::farewell, this);
  return opened;
}

void SerialTrace::close() {
  // Asked before closing, because closing a port that was not open must leave no line.
  const bool wasOpen = port_.isOpen();
  port_.close();
  clearFarewell(this);
  if (wasOpen) noteEvent("close");
}

void SerialTrace::farewell(void* trace, int signal) {
  static_cast<SerialTrace*>(trace)->sayFarewell(signal);
}

Farewell SerialTrace::sayFarewell(int signal) {
  const bool stopping = isStopSignal(signal);
  LineInPlace lines[3];
  // With signal 0 this is all the first line can hold: the newline that ends an open reply, or
  // nothing.
  if (receiving_) lines[0].add("\n");
  if (signal != 0) {
    lines[0].addStamp(clock_.now() - start_);
    lines[0].add(stopping ? "-- stopped by " : "-- ended by ");
    if (const char* name = signalName(signal)) {
      lines[0].add(name);
    } else {
      lines[0].add("signal ");
      lines[0].addNumber(signal);
    }
    lines[0].add("\n");
  }
  putFromHandler(lines[0].text().data(), lines[0].text().size());
  // The open line has been dealt with, so a later endReceivedLine adds no second newline.
  receiving_ = false;
  // Stamped before the port speaks but written after, since only then is it known what was said
  // and whether it was sent.
  lines[1].addStamp(clock_.now() - start_);
  const Farewell said = port_.sayFarewell(signal);
  if (!said.words.empty()) {
    lines[1].add("-> ");
    lines[1].addEscaped(said.words);
    lines[1].add(said.sent ? "\n" : "  (not written)\n");
    putFromHandler(lines[1].text().data(), lines[1].text().size());
  }
  if (!stopping) {
    lines[2].addStamp(clock_.now() - start_);
    lines[2].add("close\n");
    putFromHandler(lines[2].text().data(), lines[2].text().size());
  }
  return said;
}

bool SerialTrace::write(std::string_view bytes) {
  const bool written = port_.write(bytes);
  noteEvent("-> " + traceEscaped(bytes) + (written ? "" : "  (not written)"));
  noteIfLost();
  return written;
}

int SerialTrace::available() {
  const int waiting = port_.available();
  noteIfLost();
  return waiting;
}

std::string SerialTrace::read(int count) {
  std::string bytes = port_.read(count);
  std::string text;
  for (const char c : bytes) {
    // The flag outlives the call, so a reply read in pieces is stamped once. Reading "?;FA0" gives
    // a finished line for "?;" and an open one for "FA0", both in one put.
    if (!receiving_) {
      text += timeStamp() + "<- ";
      receiving_ = true;
    }
    text += traceEscaped(std::string_view(&c, 1));
    if (c == ';') {
      text += '\n';
      receiving_ = false;
    }
  }
  if (!text.empty()) put(text);
  noteIfLost();
  return bytes;
}

}  // namespace quindle
