// A frequency in hertz, the range the set tunes, and the 11 digits the set
// speaks a frequency in.
#pragma once

#include <compare>
#include <string>

namespace quindle {

class Hertz {
 public:
  constexpr Hertz() = default;
  constexpr explicit Hertz(long long count) : count_(count) {}
  constexpr long long count() const { return count_; }
  constexpr auto operator<=>(const Hertz&) const = default;

 private:
  long long count_ = 0;
};

// The frequencies the set takes: 30 kHz to 29.999999 MHz.
constexpr Hertz kLowestFrequency{30'000};
constexpr Hertz kHighestFrequency{29'999'999};

constexpr bool inTuningRange(Hertz frequency) {
  return frequency >= kLowestFrequency && frequency <= kHighestFrequency;
}

// The 11 digits of `frequency` (0 to 99999999999; outside that, its last 11
// digits, and 0 for a negative value).
std::string hertzText(Hertz frequency);

}  // namespace quindle
