/*
 * Models both directions of a serial line on the test's clock. write() queues each character with
 * its arrival time, deliverSent() hands the due ones to the radio, and takeArrived() moves the
 * radio's output into the buffer that available() and read() use. Nothing runs in the background:
 * the queues advance only when a call or the waiter's reached() moves them up to the current time.
 */
#include "kit/sim_link.h"

#include <algorithm>
#include <climits>

#include "kit/fake_devices.h"
#include "platform/exit_guard.h"

namespace quindle::testkit {

bool SimulatedSerialPort::open(char portDigit, std::string& error) {
  ++opens;
  openedDigit = portDigit;
  // Cleared before the failure check, so a failed reopen leaves the port closed.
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
  // The radio must hear what is due before its output is discarded; otherwise replies to those
  // characters could turn up after the open.
  deliverSent(clock_.now());
  radio_.takeOutput(clock_.now());  // what arrived before the open is gone
  buffer_.clear();
  lost_ = false;
  open_ = true;
  return true;
}

void SimulatedSerialPort::close() {
  takeArrived();
  deliverSent(kNoDeadline);  // the rest leaves the line, as a real close waits for it
  open_ = false;
  buffer_.clear();
}

bool SimulatedSerialPort::write(std::string_view bytes) {
  if (!open_ || lost_) return false;
  takeArrived();
  written += bytes;
  // A write starts when the line is free: at time 1000 with the line busy until 5000, the first
  // character arrives at 5000 + lineTime(1).
  const Micros start = std::max(clock_.now(), lineFreeAt_);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    sending_.push_back({bytes[i], start + lineTime(i + 1)});
  }
  lineFreeAt_ = start + lineTime(bytes.size());
  return true;
}

Farewell SimulatedSerialPort::sayFarewell(int signal) {
  Farewell said;
  said.words = isStopSignal(signal) ? stopWords : lastWords;
  if (said.words.empty()) return said;
  said.sent = write(said.words);
  if (said.sent && isStopSignal(signal)) ++stopWordsSaid_;
  return said;
}

Micros SimulatedSerialPort::timeUntilSent() {
  if (!open_ || lost_) return 0;
  // lineFreeAt_ lies in the past once the line is idle, hence the floor of 0.
  return std::max<Micros>(0, lineFreeAt_ - clock_.now());
}

// Characters that have reached the radio by `upTo`, each at its own time.
void SimulatedSerialPort::deliverSent(Micros upTo) {
  while (!sending_.empty() && sending_.front().arrives <= upTo) {
    const OnTheLine sent = sending_.front();
    sending_.pop_front();
    radio_.receive(std::string_view(&sent.c, 1), sent.arrives);
  }
}

void SimulatedSerialPort::takeArrived() {
  deliverSent(clock_.now());
  // Output is taken from the radio even when the port is closed or lost, so those characters
  // vanish instead of appearing after a later open.
  std::string arrived = radio_.takeOutput(clock_.now());
  if (open_ && !lost_) buffer_ += arrived;
}

void SimulatedSerialPort::reached(Micros now) {
  deliverSent(now);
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

Micros SimulatedSerialPort::nextUnwatchedEventTime() {
  // The radio acts when a command's ";" arrives; the characters before it
  // are handed over with it, so only the ";" needs a wake-up.
  for (const OnTheLine& c : sending_) {
    // Characters are queued in order of arrival, so the first ";" found is the earliest.
    if (c.c == ';') return c.arrives;
  }
  return kNoDeadline;
}

Micros SimulatedSerialPort::nextEventTime() {
  // Moves everything already due out of the queues first, so that the times found below lie ahead
  // of now.
  takeArrived();
  const Micros sending = nextUnwatchedEventTime();
  if (!open_ || lost_) return sending;
  return std::min(sending, radio_.nextEventTime());
}

}  // namespace quindle::testkit
