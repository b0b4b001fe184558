#include "kit/sim_link.h"

#include <algorithm>
#include <climits>

#include "kit/fake_devices.h"

namespace quindle::testkit {

bool SimulatedSerialPort::open(char portDigit, std::string& error) {
  ++opens;
  openedDigit = portDigit;
  open_ = false;
  device_ = deviceName.empty() ? "COM" + std::string(1, portDigit) : deviceName;
  if (failOpen) {
    fault_ = openFailure;
    if (fault_ == PortFault::badDigit) device_.clear();
    error = openErrorText(fault_, device_, portDigit);
    return false;
  }
  error.clear();
  fault_ = PortFault::none;
  radio_.takeOutput(clock_.now());  // what arrived before the open is gone
  buffer_.clear();
  lost_ = false;
  open_ = true;
  return true;
}

void SimulatedSerialPort::close() {
  open_ = false;
  buffer_.clear();
}

bool SimulatedSerialPort::write(std::string_view bytes) {
  if (!open_ || lost_) return false;
  takeArrived();
  written += bytes;
  radio_.receive(bytes, clock_.now());
  return true;
}

void SimulatedSerialPort::takeArrived() {
  std::string arrived = radio_.takeOutput(clock_.now());
  if (open_ && !lost_) buffer_ += arrived;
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
  if (!open_ || lost_) return kNoDeadline;
  takeArrived();
  return radio_.nextEventTime();
}

}  // namespace quindle::testkit
