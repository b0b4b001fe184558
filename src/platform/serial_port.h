// The serial port to the transceiver.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/clock.h"

namespace quindle {

// The line to the transceiver: 4800 baud, 8 data bits, no parity, 2 stop
// bits. With its start bit a character takes 11 bit times on the line.
constexpr int kLineBaud = 4800;
constexpr int kLineBitsPerCharacter = 11;

// How long `count` characters take on the line, rounded up to the
// microsecond, so that a wait for them is never too short.
constexpr Micros lineTime(std::size_t count) {
  const auto bitMicros = static_cast<Micros>(count) * kLineBitsPerCharacter * kMicrosPerSecond;
  return (bitMicros + kLineBaud - 1) / kLineBaud;
}

// The least time `count` characters can take to come in: whatever its stop
// bits, a sender frames a character in 10 bits at the least (start bit, 8
// data bits, one stop bit). Rounded down, so that a wait for characters
// still to come never ends after the last of them has come.
constexpr int kShortestBitsPerCharacter = 10;
constexpr Micros shortestArrivalTime(std::size_t count) {
  return static_cast<Micros>(count) * kShortestBitsPerCharacter * kMicrosPerSecond / kLineBaud;
}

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

// What a farewell said: the words it had for the occasion (a view of the
// port's own copy) and whether they were written whole.
struct Farewell {
  std::string_view words;
  bool sent = false;
};

class SerialPort {
 public:
  virtual ~SerialPort() = default;
  // Opens port `portDigit` ("1" is the first port) at 4800 baud, 8 data
  // bits, no parity, 2 stop bits, raw.
  // On failure returns false and puts the device path and the system's reason
  // into `error`.
  virtual bool open(char portDigit, std::string& error) = 0;
  virtual void close() = 0;
  virtual bool isOpen() const = 0;
  // Sends the bytes exactly as given; false when they could not be written.
  // Returns once the system has taken them, not when they have left.
  virtual bool write(std::string_view bytes) = 0;
  // How long, as far as the port can tell, until everything written has
  // left the line; 0 once it has (or when the port cannot tell). Never
  // blocks: the caller waits, serving the keyboard meanwhile.
  virtual Micros timeUntilSent() { return 0; }
  // Waits for the few characters the device itself may still hold after
  // timeUntilSent() said 0 (tcdrain), so that the next write starts on an
  // empty line. Returns within a few character times.
  virtual void drain() {}
  // Bytes to send, without waiting for anything, when the program ends on a
  // signal while the port is open (the radio is put back on receive before
  // the terminal is restored). Empty for none.
  virtual void setLastWords(std::string bytes) { (void)bytes; }
  // Bytes to send the same way when the program is stopped (Ctrl-Z), before
  // the terminal is given back: the radio put on receive. Empty for none.
  virtual void setStopWords(std::string bytes) { (void)bytes; }
  // Says the last words (the stop words when `signal` stops the program)
  // from a signal handler: no allocation, nothing that blocks beyond a
  // bounded time. What it had to say and whether all of it went out; a
  // plain port says nothing.
  virtual Farewell sayFarewell(int signal) {
    (void)signal;
    return {};
  }
  // How many times the stop words have gone out: the radio was put on
  // receive while the program was stopped, whatever it was doing.
  virtual unsigned stopWordsSaid() const { return 0; }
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
  // How the last open() came to the device, for a person: the COMn entry
  // and the links it leads through ("COM1 -> /dev/serial/by-id/usb-... ->
  // /dev/ttyUSB0"), or the device alone.
  virtual std::string deviceRoute() const { return device(); }
  // Why the last open() failed; none after one that succeeded.
  virtual PortFault openFault() const { return PortFault::none; }
  // True once the open device has gone away (hung up, or a read or write
  // failed with an I/O error) until it is closed.
  virtual bool lost() const { return false; }
  // A remark of the link's on what came over the line (a refusal dropped, a
  // reply out of step), for whoever watches the line; a plain port ignores it.
  virtual void note(std::string_view remark) { (void)remark; }
};

}  // namespace quindle
