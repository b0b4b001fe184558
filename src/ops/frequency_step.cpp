#include "ops/frequency_step.h"

#include <algorithm>

#include "link/commands.h"
#include "link/rig_link.h"
#include "link/rig_status.h"
#include "screen/frequency_forms.h"

namespace quindle {
namespace {

constexpr std::size_t kFrequencyDigits = 11;

// Where the 11 digits stand (from 0): after "FA" in a VFO reply, after "MR",
// the side, a blank and the channel in a memory reply.
std::size_t frequencyFieldOf(const std::string& reply) {
  return reply.size() == static_cast<std::size_t>(kFrequencyReplyLength) ? 2 : 6;
}

// The field's value; -1 when it is not all digits.
long long fieldValue(const std::string& reply, std::size_t at) {
  if (reply.size() < at + kFrequencyDigits) return -1;
  long long value = 0;
  for (std::size_t i = at; i < at + kFrequencyDigits; ++i) {
    if (reply[i] < '0' || reply[i] > '9') return -1;
    value = value * 10 + (reply[i] - '0');
  }
  return value;
}

}  // namespace

void keepAsLastReply(RigStatus& rig, int function, const std::string& reply) {
  if (function < kSourceA || function > kSourceM) return;
  const std::size_t at = frequencyFieldOf(reply);
  if (fieldValue(reply, at) < 0) return;
  rig.lastReply[function] = reply;
  std::string& line = rig.sourceLine[function];
  line.resize(16, ' ');
  line.replace(0, 9, formatFrequency(reply, static_cast<int>(at) + 4));
  rig.lineChanged[function] = true;
}

FrequencyStepResult frequencyStep(RigLink& link, RigStatus& rig, int function,
                                  std::string& workingReply, int stepSize) {
  FrequencyStepResult result;
  const std::size_t at = frequencyFieldOf(workingReply);
  const long long old = fieldValue(workingReply, at);
  if (old < kLowestFrequencyHertz || old > kHighestFrequencyHertz) {
    // Nothing the set has tuned to: nothing to step from.
    if (old >= 0) {
      result.display = formatFrequency(workingReply, static_cast<int>(at) + 4);
      result.hertz = old;
    }
    result.atRangeEnd = true;
    return result;
  }
  const long long stepped =
      std::clamp(old + stepSize, kLowestFrequencyHertz, kHighestFrequencyHertz);
  const bool memory = at != 2;
  if (stepped != old) {
    workingReply.replace(at, kFrequencyDigits, hertzText(stepped));
    keepAsLastReply(rig, function, workingReply);
    result.sent = link.send(memory ? commands::memoryWriteOf(workingReply) : workingReply);
  }
  result.display = formatFrequency(workingReply, static_cast<int>(at) + 4);
  result.hertz = stepped;
  result.atRangeEnd = (stepSize > 0 && stepped == kHighestFrequencyHertz) ||
                      (stepSize < 0 && stepped == kLowestFrequencyHertz);
  return result;
}

}  // namespace quindle
