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
// The line runs at 4800 baud, 8 data bits, no parity, 1 stop bit, raw, with
// the modem-control lines ignored (CLOCAL), no hardware or software flow
// control, and DTR and RTS raised. Reads never block (VMIN 0, VTIME 0 and a
// non-blocking descriptor).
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
//   available()          moves what the system holds into the buffer and
//                        returns the number of characters buffered
//   read(count)          takes up to `count` buffered characters (after the
//                        same move); never blocks
//   descriptor()         the descriptor to wait on, or -1 (closed or gone)
//   device()             the device the last open() tried, links followed
//   openFault()          why the last open() failed; none after a success
//   lost()               whether the open device has hung up
//   devicePathFor(digit) the device `open(digit)` would use
#pragma once

#include <termios.h>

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
  int available() override;
  std::string read(int count) override;
  int descriptor() const override { return hungUp_ ? -1 : fd_; }
  std::string device() const override { return device_; }
  PortFault openFault() const override { return fault_; }
  bool lost() const override;

  // The COMn entry of the directory for `portDigit`, else /dev/ttyS(n-1);
  // empty when the digit is not 1-9.
  std::string devicePathFor(char portDigit) const;

 private:
  static void restoreSettings(void* port);  // exit-guard undo
  std::string describe(const std::string& path) const;
  bool setUp(std::string& reason);
  std::string deviceAsKnown(const std::string& path) const;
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
  PortFault fault_ = PortFault::none;
};

}  // namespace quindle
