#include "kit/sim_link.h"

#include <algorithm>
#include <climits>

namespace quindle::testkit {

bool SimulatedSerialPort::open(char portDigit, std::string& error) {
  ++opens;
  openedDigit = portDigit;
  if (failOpen) {
    error = "COM" + std::string(1, portDigit) + ": No such file or directory";
    return false;
  }
  error.clear();
  radio_.takeOutput(clock_.now());  // what arrived before the open is gone
  buffer_.clear();
  open_ = true;
  return true;
}

void SimulatedSerialPort::close() {
  open_ = false;
  buffer_.clear();
}

bool SimulatedSerialPort::write(std::string_view bytes) {
  if (!open_) return false;
  takeArrived();
  written += bytes;
  radio_.receive(bytes, clock_.now());
  return true;
}

void SimulatedSerialPort::takeArrived() {
  std::string arrived = radio_.takeOutput(clock_.now());
  if (open_) buffer_ += arrived;
}

int SimulatedSerialPort::available() {
  takeArrived();
  return static_cast<int>(std::min<std::size_t>(buffer_.size(), INT_MAX));
}

std::string SimulatedSerialPort::read(int count) {
  takeArrived();
  if (count <= 0) return {};
  const std::size_t taken = std::min(buffer_.size(), static_cast<std::size_t>(count));
  std::string text = buffer_.substr(0, taken);
  buffer_.erase(0, taken);
  return text;
}

Micros SimulatedSerialPort::nextEventTime() {
  if (!open_) return kNoDeadline;
  takeArrived();
  return radio_.nextEventTime();
}

}  // namespace quindle::testkit
