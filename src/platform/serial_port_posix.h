// The serial port to the transceiver on a POSIX terminal device.
//
// Principles of operation
//
// Port digit n names the device `COMn` in the working directory, matched in
// any letter case ("COM1", "com1", "Com1"); it is usually a symbolic link to
// the USB-serial adapter (/dev/ttyUSB0) or, for tests and the simulator, to a
// pseudo-terminal. Without such an entry the digit names /dev/ttyS(n-1).
//
// The device is opened without becoming the controlling terminal and without
// waiting for a carrier, so an adapter whose far end is absent never hangs the
// open. An exclusive lock (flock) and TIOCEXCL keep a second program off the
// port; the refusal says that the port is in use by another program. The
// original line settings are saved before anything changes and put back on
// close; an exit-guard undo puts them back when the program ends on a signal
// or a crash.
//
// The line runs at 4800 baud, 8 data bits, no parity, 2 stop bits (what the
// set's interface expects; a receiver that expects one stop bit reads two
// just as well), raw, with the modem-control lines ignored (CLOCAL), no
// hardware or software flow control, and DTR and RTS raised. Reads and writes
// never block (VMIN 0, VTIME 0 and a non-blocking descriptor).
//
// Writes are paced by the caller: timeUntilSent() says how long the line
// still needs for what was written, from two sources. The port keeps its own
// account of line time, 11 bits a character at 4800 baud from the moment of
// each write, and the system's output queue (TIOCOUTQ) may say that more is
// still waiting. Either keeps the answer above 0. The account matters where
// the system has no line of its own: a pseudo-terminal (the simulator) takes
// everything at once and tcdrain returns at once there. drain() (tcdrain)
// then waits for the characters the device's own buffer may still hold.
//
// Last words: when the program ends on a signal while the port is open, the
// exit guard's farewell writes the bytes given to setLastWords() ("ai0;rx;")
// before any setting is restored, without blocking (the descriptor is
// non-blocking, and the wait for room and for the line to empty is bounded),
// then waits for them to leave at 4800 baud before the port's undo puts the
// original settings back. A stop (Ctrl-Z) sends the stop words given to
// setStopWords() ("rx;") the same way, and the settings stay.
//
// Received characters are moved from the system into a buffer of our own by
// available() and read(): a wait on descriptor() then wakes only for
// characters that arrived since, so waiting for a reply of which only part
// has come costs no CPU. A device that disappears (adapter pulled, the far end
// of a pseudo-terminal closed) reads as silence: the port stops offering its
// descriptor for waits, write fails, and lost() says so until close(), so the
// program need not wait for its reply time-out to learn of it.
//
// A failed open is classified for the operator (openFault()): no such device
// or a dangling COMn link, no permission, a file or device that is no
// terminal, a port held by another program, a digit that names no port. The
// device tried (device()) is named as the operator knows it: the device a COMn
// link leads to (/dev/ttyUSB0, /dev/pts/5), not the link.
//
// Calls
//
//   open(digit, error)   opens and sets up port `digit`; false with the device
//                        and the system's reason in `error`
//   close()              restores the original settings and closes
//   isOpen()             whether a device is open
//   write(bytes)         sends all of `bytes`, waiting at most about a second
//                        for the line to take more; false on failure
//   timeUntilSent()      line time still needed for what was written
//   drain()              tcdrain: the device's own last characters leave
//   setLastWords(bytes)  what the farewell sends when a signal ends the program
//   setStopWords(bytes)  what it sends when Ctrl-Z stops the program
//   sayFarewell(signal)  sends one or the other, from the signal handler
//   stopWordsSaid()      how many times the stop words went out
//   available()          moves what the system holds into the buffer and
//                        returns the number of characters buffered
//   read(count)          takes up to `count` buffered characters (after the
//                        same move); never blocks
//   descriptor()         the descriptor to wait on, or -1 (closed or gone)
//   device()             the device the last open() tried, links followed
//   deviceRoute()        COMn, the link it holds and the device, for a person
//   openFault()          why the last open() failed; none after a success
//   lost()               whether the open device has hung up
//   devicePathFor(digit) the device `open(digit)` would use
#pragma once

#include <termios.h>

#include <atomic>
#include <string>
#include <string_view>

#include "platform/serial_port.h"

namespace quindle {

class PosixSerialPort : public SerialPort {
 public:
  // `directory` is where the COMn entries are looked up.
  explicit PosixSerialPort(std::string directory = ".");
  ~PosixSerialPort() override;
  PosixSerialPort(const PosixSerialPort&) = delete;
  PosixSerialPort& operator=(const PosixSerialPort&) = delete;

  bool open(char portDigit, std::string& error) override;
  void close() override;
  bool isOpen() const override { return fd_ >= 0; }
  bool write(std::string_view bytes) override;
  Micros timeUntilSent() override;
  void drain() override;
  void setLastWords(std::string bytes) override;
  void setStopWords(std::string bytes) override;
  Farewell sayFarewell(int signal) override;
  unsigned stopWordsSaid() const override { return stopWordsSaid_.load(); }
  int available() override;
  std::string read(int count) override;
  int descriptor() const override { return hungUp_ ? -1 : fd_; }
  std::string device() const override { return device_; }
  std::string deviceRoute() const override { return route_; }
  PortFault openFault() const override { return fault_; }
  bool lost() const override;

  // The COMn entry of the directory for `portDigit`, else /dev/ttyS(n-1);
  // empty when the digit is not 1-9.
  std::string devicePathFor(char portDigit) const;

 private:
  static void restoreSettings(void* port);       // exit-guard undo
  static void farewell(void* port, int signal);  // exit-guard farewell
  std::string describe(const std::string& path) const;
  bool setUp(std::string& reason);
  std::string deviceAsKnown(const std::string& path) const;
  std::string routeTo(const std::string& path) const;
  void drainSystemBuffer();
  void waitForOutputToLeave();

  std::string directory_;
  int fd_ = -1;
  bool hungUp_ = false;
  termios saved_{};
  bool settingsSaved_ = false;
  int undoToken_ = -1;
  std::string buffer_;
  std::string device_;
  std::string route_;
  // When the line will have sent everything written so far, by our own
  // account (monotonic microseconds).
  Micros lineFreeAt_ = 0;
  // Held in plain arrays: the farewell reads them from a signal handler.
  char lastWords_[32] = {};
  std::size_t lastWordsLength_ = 0;
  char stopWords_[32] = {};
  std::size_t stopWordsLength_ = 0;
  std::atomic<unsigned> stopWordsSaid_{0};
  PortFault fault_ = PortFault::none;
};

}  // namespace quindle
