// Waiting in real time for something a separate process brings about.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace quindle::testkit {

// Polls until `holds` is true; false after `timeoutMs`.
inline bool eventually(const std::function<bool()>& holds, int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < end) {
    if (holds()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return holds();
}

}  // namespace quindle::testkit
