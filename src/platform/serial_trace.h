// A trace of the serial line: a SerialPort that passes every call on to the
// real port and writes what went over the line to a file, for finding out
// why a radio does not answer.
//
// One line per event, each written and flushed as it happens, so that the
// file is complete up to the moment of a crash or a pulled cable:
//
//       0.000102 open port 1: /dev/ttyUSB0
//       0.000420 -> if;
//       0.003011 <- IF00014195000     +000000 0002000    ;
//       3.512003 close
//
// The time is seconds since the trace began (the monotonic clock, to the
// microsecond); "->" is one write to the radio, "<-" what came from it. The
// program reads a reply as its characters arrive, so a received line is one
// reply: it starts, with the time of its first character, when that is read,
// grows as the rest is read (flushed each time, so a reply that stops half
// way shows as far as it came) and ends with the reply's ";" or at the next
// event. The link's remarks on what came (a "?;" refusal dropped, a reply
// out of step and asked again) stand on lines of their own after "--".
// Bytes outside printable ASCII are written readably: \r, \n, \t,
// \\ for a backslash and \xHH for the rest, so that every byte can be told
// and the file never holds a terminal control sequence. Failed opens and
// writes and a line that goes away are noted too.
//
// A program ended by a signal still says its last words to the radio, and
// the trace holds them: the signal, the words as one write and the close,
// written from the signal handler with write(2) on lines prepared in place
// (no allocation, no stdio):
//
//      12.503117 -- ended by SIGTERM
//      12.503121 -> ai0;rx;
//      12.503402 close
//
// A stop (Ctrl-Z) shows the same way, with the stop words and no close. The
// clock must be one a signal handler may read (the system's monotonic clock).
//
// A trace file that cannot be written to (a full disk, a file-size limit, a
// pipe whose reader has gone) stops the trace, not the program: writeError()
// says what went wrong, for the program to report once the terminal is its
// own again.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/serial_port.h"

namespace quindle {

// `bytes` with every byte outside printable ASCII escaped as described
// above.
std::string traceEscaped(std::string_view bytes);

class SerialTrace : public SerialPort {
 public:
  // Traces `port` to `file`, which stays the caller's (open, and closed by
  // the caller after the trace is gone). The times count from now on `clock`.
  SerialTrace(SerialPort& port, std::FILE* file, Clock& clock);
  ~SerialTrace() override;  // ends a received line left open
  SerialTrace(const SerialTrace&) = delete;
  SerialTrace& operator=(const SerialTrace&) = delete;

  bool open(char portDigit, std::string& error) override;
  void close() override;
  bool isOpen() const override { return port_.isOpen(); }
  bool write(std::string_view bytes) override;
  Micros timeUntilSent() override { return port_.timeUntilSent(); }
  void drain() override { port_.drain(); }
  void setLastWords(std::string bytes) override { port_.setLastWords(std::move(bytes)); }
  void setStopWords(std::string bytes) override { port_.setStopWords(std::move(bytes)); }
  // Traced as above; runs from a signal handler.
  Farewell sayFarewell(int signal) override;
  unsigned stopWordsSaid() const override { return port_.stopWordsSaid(); }
  int available() override;
  std::string read(int count) override;
  int descriptor() const override { return port_.descriptor(); }
  std::string device() const override { return port_.device(); }
  PortFault openFault() const override { return port_.openFault(); }
  bool lost() const override { return port_.lost(); }
  // Written as its own line, after "--".
  void note(std::string_view remark) override;

  // Empty while the trace is written; otherwise why it stopped.
  const std::string& writeError() const { return writeError_; }

 private:
  static void farewell(void* trace, int signal);  // exit-guard farewell
  void put(const std::string& text);
  void putFromHandler(const char* text, std::size_t length);
  std::string timeStamp();
  void endReceivedLine();
  void noteEvent(const std::string& text);
  void noteIfLost();

  SerialPort& port_;
  std::FILE* file_;
  Clock& clock_;
  Micros start_;
  bool lostNoted_ = false;
  volatile bool receiving_ = false;  // a received line is open
  volatile bool stopped_ = false;    // writeError_ is set
  std::string writeError_;
};

}  // namespace quindle
