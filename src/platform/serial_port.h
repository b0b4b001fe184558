// The serial port to the transceiver.
#pragma once

#include <string>
#include <string_view>

namespace quindle {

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
};

}  // namespace quindle
