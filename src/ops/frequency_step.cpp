/*
 * Moves a source's frequency by one step and keeps three places in agreement: the caller's working
 * reply, the last reply in the rig status and the source's panel line. The caller passes the same
 * working reply to each step, so steps add up without waiting for the radio to report.
 */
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

std::optional<SourceReply> lastReplyOf(const RigStatus& rig, Function function) {
  if (const std::optional<Vfo> vfo = vfoOf(function)) {
    if (rig.lastVfo[indexOf(*vfo)]) return *rig.lastVfo[indexOf(*vfo)];
  } else if (rig.lastMemory[0]) {
    return *rig.lastMemory[0];
  }
  return std::nullopt;
}

void keepAsLastReply(RigStatus& rig, SourceLines& lines, Function function,
                     const SourceReply& reply) {
  const std::optional<Vfo> vfo = vfoOf(function);
  if (const auto* vfoReply = std::get_if<VfoReply>(&reply)) {
    // A reply of the other kind than the function's source is dropped before the status or the
    // panel line changes.
    if (!vfo) return;
    rig.lastVfo[indexOf(*vfo)] = *vfoReply;
  } else {
    if (vfo) return;
    rig.lastMemory[0] = std::get<MemoryReply>(reply);
  }
  lines.shown[sourceOf(function)].hertz = hertzOf(reply);
}

FrequencyStepResult frequencyStep(RigLink& link, RigStatus& rig, SourceLines& lines,
                                  Function function, SourceReply& workingReply, int stepSize) {
  FrequencyStepResult result;
  const long long old = hertzOf(workingReply);
  if (!inTuningRange(Hertz{old})) {
    // Nothing the set has tuned to: nothing to step from.
    result.display = displayFrequency(old);
    result.hertz = old;
    result.atRangeEnd = true;
    return result;
  }
  // A step past an end is shortened, not refused: 29,999,995 Hz plus 10 becomes 29,999,999 Hz,
  // which is still sent.
  const long long stepped =
      std::clamp(old + stepSize, kLowestFrequency.count(), kHighestFrequency.count());
  if (stepped != old) {
    setHertz(workingReply, stepped);
    // Kept before sending, so the status holds the new frequency even when the send fails; only
    // `sent` tells the two apart.
    keepAsLastReply(rig, lines, function, workingReply);
    result.sent = link.send(writeBackOf(workingReply));
  }
  result.display = displayFrequency(stepped);
  result.hertz = stepped;
  // Only the end ahead counts, so a sweep upwards can start from 30 kHz.
  result.atRangeEnd = (stepSize > 0 && stepped == kHighestFrequency.count()) ||
                      (stepSize < 0 && stepped == kLowestFrequency.count());
  return result;
}

}  // namespace quindle
