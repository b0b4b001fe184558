// The serial port to the transceiver.
#pragma once

#include <string>
#include <string_view>

namespace quindle {

// Why a port would not open, in the terms the operator can act on.
enum class PortFault {
  none,
  notFound,      // no such device (nor COMn entry pointing at one)
  noPermission,  // the user may not open it (the dialout group)
  notSerial,     // it opened but is no serial line (a regular file, /dev/null)
  inUse,         // another program holds it
  badDigit,      // the port digit names no port
  other,
};

class SerialPort {
 public:
  virtual ~SerialPort() = default;
  // Opens port `portDigit` ("1" is the first port) at 4800 baud, 8N1, raw.
  // On failure returns false and puts the device path and the system's reason
  // into `error`.
  virtual bool open(char portDigit, std::string& error) = 0;
  virtual void close() = 0;
  virtual bool isOpen() const = 0;
  // Sends the bytes exactly as given; false when they could not be written.
  virtual bool write(std::string_view bytes) = 0;
  // Number of received characters waiting to be read. Implementations move
  // what the system holds into their own buffer here, so that a wait on the
  // descriptor wakes only for characters that are new.
  virtual int available() = 0;
  // Takes up to `count` waiting characters (never blocks).
  virtual std::string read(int count) = 0;
  // A descriptor that becomes readable when characters arrive, or -1.
  virtual int descriptor() const { return -1; }
  // The device the last open() tried (the target of a COMn entry, or the
  // digit's own device); empty when the digit named none.
  virtual std::string device() const { return ""; }
  // Why the last open() failed; none after one that succeeded.
  virtual PortFault openFault() const { return PortFault::none; }
  // True once the open device has gone away (hung up, or a read or write
  // failed with an I/O error) until it is closed.
  virtual bool lost() const { return false; }
};

}  // namespace quindle
