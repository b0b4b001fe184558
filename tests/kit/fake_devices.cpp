/*
 * Plays the devices on fake time: keys and serial bytes wait in queues with a due time and are
 * handed over once the clock has reached it. Only the front of a queue is looked at and nothing is
 * sorted, so a test must add input in order of time. Serial bytes pass through takeDue() into a
 * buffer that available() and read() share.
 */
#include "kit/fake_devices.h"

#include <algorithm>

#include "platform/exit_guard.h"

namespace quindle::testkit {

void VirtualConsole::show(const Page& page, const CursorPlace& place) {
  shown = page;
  cursor = place;
  ++shows;
  if (onChange) onChange();
}

std::optional<KeyPress> ScriptedKeyboard::read() {
  if (pending_.empty() || pending_.front().at > clock_.now()) return std::nullopt;
  if (pending_.front().at > closesAt_) return std::nullopt;  // typed after the end
  KeyPress key = pending_.front().key;
  pending_.pop_front();
  return key;
}

bool ScriptedKeyboard::closed() const {
  return ended() && (pending_.empty() || pending_.front().at > closesAt_);
}

Micros ScriptedKeyboard::nextEventTime() {
  // After the end no event is left to wait for; before it, the end itself is an event, even with
  // no key pending.
  if (closed()) return kNoDeadline;
  Micros next = closesAt_;
  if (!pending_.empty() && pending_.front().at <= closesAt_) next = pending_.front().at;
  return next == kNoDeadline ? kNoDeadline : std::max(next, clock_.now());
}

void ScriptedKeyboard::type(KeyPress key, Micros at) {
  pending_.push_back({key, at});
}

void ScriptedKeyboard::type(const std::string& text, Micros at) {
  // The cast keeps a character above 127 from turning negative.
  for (char c : text) type(keys::character(static_cast<std::uint8_t>(c)), at);
}

std::string openErrorText(PortFault fault, const std::string& device, char portDigit) {
  switch (fault) {
    case PortFault::none:
      return "";
    case PortFault::notFound:
      return device + ": No such file or directory";
    case PortFault::noPermission:
      return device + ": Permission denied";
    case PortFault::notSerial:
      return device + ": not a serial port";
    case PortFault::inUse:
      return device + ": in use by another program";
    case PortFault::badDigit:
      return "serial port " + std::string(1, portDigit) + ": the port digit must be 1 to 9";
    case PortFault::other:
      break;
  }
  return device + ": Input/output error";
}

bool FakeSerialPort::open(char portDigit, std::string& error) {
  ++opens;
  openedDigit = portDigit;
  openNow = false;
  device_ = deviceName.empty() ? "COM" + std::string(1, portDigit) : deviceName;
  if (failOpen) {
    fault_ = openFailure;
    if (fault_ == PortFault::badDigit) device_.clear();
    error = openErrorText(fault_, device_, portDigit);
    return false;
  }
  error.clear();
  fault_ = PortFault::none;
  takeDue();  // drops what came due while the device was gone
  // Cleared only after takeDue(), which drops bytes by this flag; the other way round, bytes due
  // during the hang-up would be read after reopening.
  lost_ = false;
  openNow = true;
  return true;
}

void FakeSerialPort::hangUp() {
  lost_ = true;
}

bool FakeSerialPort::write(std::string_view bytes) {
  if (!openNow || lost_) return false;
  written.append(bytes);
  // A write starts when the line is free, or now if it is idle. Two writes of 3 characters at time
  // 0 take about 6.9 ms each, so the line is free at about 13.8 ms.
  lineFreeAt_ = std::max(lineFreeAt_, clock_.now()) + lineTime(bytes.size());
  return true;
}

Micros FakeSerialPort::timeUntilSent() {
  if (!openNow || lost_) return 0;
  return std::max<Micros>(0, lineFreeAt_ - clock_.now());
}

void FakeSerialPort::takeDue() {
  while (!incoming_.empty() && incoming_.front().at <= clock_.now()) {
    if (!lost_) buffer_ += incoming_.front().bytes;
    incoming_.pop_front();
  }
}

Farewell FakeSerialPort::sayFarewell(int signal) {
  Farewell said;
  said.words = isStopSignal(signal) ? stopWords : lastWords;
  // On a closed or lost port write() returns false, and `sent` says so.
  if (!said.words.empty()) said.sent = write(said.words);
  return said;
}

int FakeSerialPort::available() {
  takeDue();
  return static_cast<int>(buffer_.size());
}

std::string FakeSerialPort::read(int count) {
  takeDue();
  // A negative count reads nothing, and one beyond the buffer gives what is there.
  std::string out = buffer_.substr(0, static_cast<std::size_t>(std::max(count, 0)));
  buffer_.erase(0, out.size());
  return out;
}

Micros FakeSerialPort::nextEventTime() {
  // Bytes due on a lost port would be dropped, so they are no event.
  if (incoming_.empty() || lost_) return kNoDeadline;
  return std::max(incoming_.front().at, clock_.now());
}

void FakeSerialPort::feed(const std::string& bytes, Micros at) {
  incoming_.push_back({bytes, at});
}

std::string rowText(const Page& page, int row) {
  return cellsText(page, row, 1, kScreenColumns);
}

std::string cellsText(const Page& page, int row, int first, int last) {
  std::string text;
  // Columns count from 1, and `last` is included.
  for (int c = first; c <= last; ++c) text += static_cast<char>(page[cellIndex(row, c)].glyph);
  return text;
}

}  // namespace quindle::testkit
