#include "ops/frequency_step.h"

#include <algorithm>

#include "link/commands.h"
#include "link/rig_link.h"
#include "link/rig_status.h"
#include "screen/frequency_forms.h"
#include "views/source_lines.h"

namespace quindle {

long long hertzOf(const SourceReply& reply) {
  return std::visit([](const auto& r) { return r.hertz; }, reply);
}

namespace {

void setHertz(SourceReply& reply, long long hertz) {
  std::visit([hertz](auto& r) { r.hertz = hertz; }, reply);
}

}  // namespace

std::string writeBackOf(const SourceReply& reply) {
  if (const auto* vfo = std::get_if<VfoReply>(&reply)) return commands::vfoWriteBack(*vfo);
  return commands::memoryWriteBack(std::get<MemoryReply>(reply));
}

std::optional<SourceReply> lastReplyOf(const RigStatus& rig, int function) {
  if (function == kSourceA || function == kSourceB) {
    if (rig.lastVfo[function]) return *rig.lastVfo[function];
  } else if (function == kSourceM && rig.lastMemory[0]) {
    return *rig.lastMemory[0];
  }
  return std::nullopt;
}

void keepAsLastReply(RigStatus& rig, SourceLines& lines, int function, const SourceReply& reply) {
  if (function < kSourceA || function > kSourceM) return;
  if (const auto* vfo = std::get_if<VfoReply>(&reply)) {
    if (function == kSourceM) return;
    rig.lastVfo[function] = *vfo;
  } else {
    if (function != kSourceM) return;
    rig.lastMemory[0] = std::get<MemoryReply>(reply);
  }
  lines.shown[function].hertz = hertzOf(reply);
}

FrequencyStepResult frequencyStep(RigLink& link, RigStatus& rig, SourceLines& lines, int function,
                                  SourceReply& workingReply, int stepSize) {
  FrequencyStepResult result;
  const long long old = hertzOf(workingReply);
  if (old < kLowestFrequencyHertz || old > kHighestFrequencyHertz) {
    // Nothing the set has tuned to: nothing to step from.
    result.display = displayFrequency(old);
    result.hertz = old;
    result.atRangeEnd = true;
    return result;
  }
  const long long stepped =
      std::clamp(old + stepSize, kLowestFrequencyHertz, kHighestFrequencyHertz);
  if (stepped != old) {
    setHertz(workingReply, stepped);
    keepAsLastReply(rig, lines, function, workingReply);
    result.sent = link.send(writeBackOf(workingReply));
  }
  result.display = displayFrequency(stepped);
  result.hertz = stepped;
  result.atRangeEnd = (stepSize > 0 && stepped == kHighestFrequencyHertz) ||
                      (stepSize < 0 && stepped == kLowestFrequencyHertz);
  return result;
}

}  // namespace quindle
