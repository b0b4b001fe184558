#include "kit/fake_devices.h"

#include <algorithm>

namespace quindle::testkit {

void VirtualConsole::show(const Page& page, const CursorPlace& place) {
  shown = page;
  cursor = place;
  ++shows;
}

std::optional<KeyPress> ScriptedKeyboard::read() {
  if (pending_.empty() || pending_.front().at > clock_.now()) return std::nullopt;
  KeyPress key = pending_.front().key;
  pending_.pop_front();
  return key;
}

Micros ScriptedKeyboard::nextEventTime() {
  if (pending_.empty()) return kNoDeadline;
  return std::max(pending_.front().at, clock_.now());
}

void ScriptedKeyboard::type(KeyPress key, Micros at) {
  pending_.push_back({key, at});
}

void ScriptedKeyboard::type(const std::string& text, Micros at) {
  for (char c : text) type(keys::character(static_cast<std::uint8_t>(c)), at);
}

bool FakeSerialPort::open(char portDigit, std::string& error) {
  ++opens;
  openedDigit = portDigit;
  if (failOpen) {
    error = "COM1: No such file or directory";
    return false;
  }
  openNow = true;
  return true;
}

bool FakeSerialPort::write(std::string_view bytes) {
  if (!openNow) return false;
  written.append(bytes);
  return true;
}

void FakeSerialPort::takeDue() {
  while (!incoming_.empty() && incoming_.front().at <= clock_.now()) {
    buffer_ += incoming_.front().bytes;
    incoming_.pop_front();
  }
}

int FakeSerialPort::available() {
  takeDue();
  return static_cast<int>(buffer_.size());
}

std::string FakeSerialPort::read(int count) {
  takeDue();
  std::string out = buffer_.substr(0, static_cast<std::size_t>(std::max(count, 0)));
  buffer_.erase(0, out.size());
  return out;
}

Micros FakeSerialPort::nextEventTime() {
  if (incoming_.empty()) return kNoDeadline;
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
  for (int c = first; c <= last; ++c) text += static_cast<char>(page[cellIndex(row, c)].glyph);
  return text;
}

}  // namespace quindle::testkit
