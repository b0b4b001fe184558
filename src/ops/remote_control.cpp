#include "ops/remote_control.h"

#include <cmath>
#include <set>
#include <string>

#include "link/commands.h"
#include "menu/entry_checks.h"
#include "ops/operations.h"
#include "program/program.h"

namespace quindle {
namespace {

using rigctl::SetRequest;
using rigctl::Vfo;
using Kind = SetRequest::Kind;

constexpr char kVfoNames[] = {'A', 'B'};

bool onVfo(const RigStatus& rig) {
  return rig.function == kFunctionVfoA || rig.function == kFunctionVfoB;
}

Vfo vfoOfFunction(int function) {
  return function == kFunctionVfoA ? Vfo::a : function == kFunctionVfoB ? Vfo::b : Vfo::memory;
}

Vfo otherVfo(int function) {
  return function == kFunctionVfoA ? Vfo::b : Vfo::a;
}

// The 11 digits of `hertz` as the frequency entry gives them, or nothing
// when the entry would refuse it: the set is held to the keys' range.
std::optional<std::string> entryHertz(double hertz, const RigStatus& rig) {
  if (!(hertz >= 0 && hertz < 1e9)) return std::nullopt;
  const long long whole = std::llround(hertz);
  std::string fraction = std::to_string(whole % 1'000'000);
  fraction.insert(0, 6 - fraction.size(), '0');
  const std::string megahertz = std::to_string(whole / 1'000'000) + "." + fraction;
  EntryCheck check = checkEntry(EntryKind::frequency, megahertz, "", false,
                                commands::channelDigits(rig.memoryChannel));
  if (!check.error.empty()) return std::nullopt;
  return check.result;
}

}  // namespace

rigctl::RigSnapshot remoteSnapshot(const RigStatus& rig) {
  rigctl::RigSnapshot state;
  state.frequency = rig.report.frequencyHertz;
  state.offset = rig.report.offsetHertz;
  state.mode = rig.report.mode;
  state.vfo = vfoOfFunction(rig.function);
  if (onVfo(rig)) {
    state.split = rig.split;
    state.transmitVfo = rig.split ? otherVfo(rig.function) : state.vfo;
  } else {
    // A channel of 90-99 transmits on its own transmit half.
    state.split = rig.memorySplitChannel;
    state.transmitVfo = Vfo::memory;
  }
  state.transmitting = rig.transmitting;
  state.ritOn = rig.ritOn;
  state.xitOn = rig.xitOn;
  return state;
}

RemoteControl::RemoteControl(Program& program, LineClients& clients)
    : program_(program), clients_(clients) {
  program_.events.attachService(this);
}

RemoteControl::~RemoteControl() {
  program_.events.attachService(nullptr);
}

bool RemoteControl::serve(ServiceMoment moment) {
  acted_ = false;
  heldForReport_ = false;
  std::set<int> offered;
  clients_.serve([&](int client, std::string_view line) {
    offered.insert(client);
    return answer(client, line, moment);
  });
  // A client that went away with its set waiting leaves nothing behind.
  for (auto it = heldSince_.begin(); it != heldSince_.end();) {
    it = offered.count(it->first) != 0 ? std::next(it) : heldSince_.erase(it);
  }
  return acted_;
}

void RemoteControl::watchedDescriptors(std::vector<WatchedDescriptor>& out) const {
  clients_.watchedDescriptors(out);
}

Micros RemoteControl::nextDeadline() const {
  Micros next = kNoDeadline;
  for (const auto& held : heldSince_) next = std::min(next, held.second + kHoldLimit);
  if (heldForReport_) next = std::min(next, setAt_ + kHoldLimit);
  return next;
}

bool RemoteControl::awaitingReport() {
  if (!settling_) return false;
  const bool reported = program_.rig.reportsTaken != reportsAtSet_;
  if (reported || program_.platform.clock.now() - setAt_ >= kHoldLimit) settling_ = false;
  return settling_;
}

LineReply RemoteControl::answer(int client, std::string_view line, ServiceMoment moment) {
  // Until the radio has reported what a set changed, the state would answer
  // with what was before it.
  if (awaitingReport()) {
    heldForReport_ = true;
    return {LineReply::Action::hold, ""};
  }
  const rigctl::Request request = rigctl::parseRequest(line);
  std::optional<int> code;
  if (request.isSet()) {
    code = settle(client, request.set, moment);
    if (!code) return {LineReply::Action::hold, ""};
  }
  heldSince_.erase(client);
  const rigctl::Response response =
      rigctl::respond(request, remoteSnapshot(program_.rig),
                      [&](const SetRequest&) { return code.value_or(rigctl::kOk); });
  return {response.close ? LineReply::Action::answerAndClose : LineReply::Action::answer,
          response.text};
}

std::optional<int> RemoteControl::refusal(const SetRequest& set) const {
  const RigStatus& rig = program_.rig;
  switch (set.kind) {
    case Kind::frequency:
      if (!onVfo(rig) || !entryHertz(set.frequency, rig)) return rigctl::kRefused;
      break;
    case Kind::mode:
      if (!onVfo(rig)) return rigctl::kRefused;
      break;
    case Kind::split:
      if (!onVfo(rig)) return rigctl::kRefused;
      // The set transmits on the other VFO; it cannot split onto the same one.
      if (set.on && set.vfo != Vfo::current && set.vfo != otherVfo(rig.function)) {
        return rigctl::kRefused;
      }
      break;
    case Kind::transmit:
      // As PgDn, which does nothing unless transmit control allows it.
      if (program_.core.transmitControl != "2") return rigctl::kRefused;
      break;
    case Kind::vfo:
      break;
  }
  return std::nullopt;
}

bool RemoteControl::alreadySo(const SetRequest& set) const {
  const RigStatus& rig = program_.rig;
  switch (set.kind) {
    case Kind::frequency:
      return false;  // the state may lag the knob; a frequency always goes out
    case Kind::mode:
      return remoteSnapshot(rig).mode == set.mode;
    case Kind::vfo:
      return set.vfo == Vfo::current || set.vfo == vfoOfFunction(rig.function);
    case Kind::split:
      return set.on == rig.split &&
             (!set.on || set.vfo == Vfo::current || set.vfo == otherVfo(rig.function));
    case Kind::transmit:
      return set.on == rig.transmitting;
  }
  return false;
}

std::optional<int> RemoteControl::settle(int client, const SetRequest& set, ServiceMoment moment) {
  if (alreadySo(set)) return rigctl::kOk;
  if (std::optional<int> refused = refusal(set)) return refused;
  if (program_.link.failed()) return rigctl::kBusy;
  if (moment == ServiceMoment::other) {
    const Micros now = program_.platform.clock.now();
    const Micros since = heldSince_.emplace(client, now).first->second;
    if (now - since < kHoldLimit) return std::nullopt;
    return rigctl::kBusy;
  }
  if (moment != ServiceMoment::idle) return rigctl::kBusy;
  if (program_.rig.transmitting && set.kind != Kind::transmit) return rigctl::kBusy;
  std::string hertz;
  if (set.kind == Kind::frequency) hertz = entryHertz(set.frequency, program_.rig).value_or("");
  carryOut(set, hertz);
  acted_ = true;
  settling_ = true;
  setAt_ = program_.platform.clock.now();
  reportsAtSet_ = program_.rig.reportsTaken;
  return rigctl::kOk;
}

void RemoteControl::carryOut(const SetRequest& set, const std::string& hertz) {
  Program& program = program_;
  RigLink& link = program.link;
  RigStatus& rig = program.rig;
  if (set.kind == Kind::transmit) {
    toggleTransmit(program);  // PgDn itself: only a change comes here
    return;
  }
  // As a key's operation: automatic information off for the commands, and
  // "ai1;" due again, so the radio reports what they changed.
  link.send(commands::autoInformation(false));
  program.core.autoInfoOn = false;
  const std::string vfo(1, kVfoNames[rig.function == kFunctionVfoB ? 1 : 0]);
  switch (set.kind) {
    case Kind::frequency:
      (void)applySourceValue(program, SourceValue::frequency, vfo, hertz);
      break;
    case Kind::mode:
      (void)applySourceValue(program, SourceValue::mode, vfo, std::to_string(set.mode));
      break;
    case Kind::vfo:
      if (set.vfo == Vfo::memory) {
        link.send(commands::selectChannel(rig.memoryChannel, /*upperCase=*/true));
        link.send(commands::selectFunction(kFunctionMemory));
      } else {
        link.send(commands::selectFunction(set.vfo == Vfo::a ? kFunctionVfoA : kFunctionVfoB));
      }
      break;
    case Kind::split:
      link.send(commands::split(set.on));
      break;
    case Kind::transmit:
      break;
  }
}

}  // namespace quindle
