#include "platform/serial_trace.h"

#include <cerrno>
#include <cstring>

namespace quindle {

std::string traceEscaped(std::string_view bytes) {
  std::string shown;
  shown.reserve(bytes.size());
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\\') {
      shown += "\\\\";
    } else if (c == '\r') {
      shown += "\\r";
    } else if (c == '\n') {
      shown += "\\n";
    } else if (c == '\t') {
      shown += "\\t";
    } else if (byte < 0x20 || byte >= 0x7f) {
      static constexpr char kHex[] = "0123456789abcdef";
      shown += "\\x";
      shown += kHex[byte >> 4];
      shown += kHex[byte & 0x0f];
    } else {
      shown += c;
    }
  }
  return shown;
}

SerialTrace::SerialTrace(SerialPort& port, std::FILE* file, Clock& clock)
    : port_(port), file_(file), clock_(clock), start_(clock.now()) {}

SerialTrace::~SerialTrace() {
  endReceivedLine();
}

// Writes `text` and flushes it; the first failure stops the trace.
void SerialTrace::put(const std::string& text) {
  if (file_ == nullptr || !writeError_.empty()) return;
  errno = 0;
  if (std::fputs(text.c_str(), file_) == EOF || std::fflush(file_) != 0 || std::ferror(file_)) {
    writeError_ = errno != 0 ? std::strerror(errno) : "write error";
  }
}

// Seconds since the start, to the microsecond, and a blank.
std::string SerialTrace::timeStamp() {
  const Micros since = clock_.now() - start_;
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%6lld.%06lld ",
                static_cast<long long>(since / kMicrosPerSecond),
                static_cast<long long>(since % kMicrosPerSecond));
  return stamp;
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
  return opened;
}

void SerialTrace::close() {
  const bool wasOpen = port_.isOpen();
  port_.close();
  if (wasOpen) noteEvent("close");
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
