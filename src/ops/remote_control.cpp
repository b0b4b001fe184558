#include "ops/remote_control.h"

#include <cmath>
#include <set>
#include <string>

#include "link/commands.h"
#include "ops/operations.h"
#include "platform/decimal_text.h"
#include "program/program.h"
#include "quindle_version.h"

namespace quindle {
namespace {

using rigctl::SetRequest;
using RemoteVfo = rigctl::Vfo;
using Kind = SetRequest::Kind;

// The offset the set steps to: -128 to +127 steps of 10 Hz.
constexpr int kLowestOffsetStep = -128;
constexpr int kHighestOffsetStep = 127;
// Time of one step command on the line: "ru;" at 4800 baud, 11 bits a
// character.
constexpr Micros kStepLineTime = 3 * 11 * kMicrosPerSecond / 4800;

bool onVfo(const rigctl::RigSnapshot& state) {
  return state.vfo == RemoteVfo::a || state.vfo == RemoteVfo::b;
}

RemoteVfo vfoOfFunction(Function function) {
  switch (function) {
    case Function::vfoA:
      return RemoteVfo::a;
    case Function::vfoB:
      return RemoteVfo::b;
    case Function::memory:
      break;
  }
  return RemoteVfo::memory;
}

// The VFO a frequency or mode set is for: the one named, or the one in use.
RemoteVfo targetOf(const SetRequest& set, const rigctl::RigSnapshot& state) {
  switch (set.kind) {
    case Kind::transmitFrequency:
    case Kind::transmitMode:
    case Kind::transmitBoth:
      return state.transmitVfo();
    default:
      return set.vfo == RemoteVfo::current ? state.vfo : set.vfo;
  }
}

// The VFO F2 and F3 set for a protocol VFO that is one.
Vfo keyVfoOf(RemoteVfo vfo) {
  return vfo == RemoteVfo::b ? Vfo::b : Vfo::a;
}

// The whole hertz of a requested frequency, or nothing outside the range
// F2 takes: the set is held to the keys' range.
std::optional<Hertz> settableHertz(double hertz) {
  if (!(hertz >= 0 && hertz < 1e9)) return std::nullopt;
  const Hertz whole{std::llround(hertz)};
  if (!inTuningRange(whole)) return std::nullopt;
  return whole;
}

// The offset in steps as F4's entry makes it of hertz, or nothing beyond
// what the set steps to: the entry would clamp it, a client is told.
std::optional<int> offsetSteps(long hertz) {
  const long steps = hertz / 10;  // toward zero, as the entry counts
  if (steps < kLowestOffsetStep || steps > kHighestOffsetStep) return std::nullopt;
  return static_cast<int>(steps);
}

bool isChannel(long channel) {
  return channel >= 0 && channel <= 99;
}

}  // namespace

std::string listenWarning(const ListenAddress& address) {
  if (loopbackOnly(address)) return "";
  const std::string port = std::to_string(address.port);
  return "quindle: warning: the rig-control port on " + addressText(address) +
         " has no access control: anyone who reaches it can tune the radio and key it; "
         "the safe way is --listen " +
         port + " and an SSH tunnel to this computer (ssh -L " + port + ":127.0.0.1:" + port +
         ")\n";
}

rigctl::RigSnapshot remoteSnapshot(const RigStatus& rig) {
  rigctl::RigSnapshot state;
  state.vfo = vfoOfFunction(workingFunction(rig));
  rigctl::SourceState* vfos[2] = {&state.vfoA, &state.vfoB};
  for (Vfo v : {Vfo::a, Vfo::b}) {
    if (rig.lastVfo[indexOf(v)]) vfos[indexOf(v)]->frequency = rig.lastVfo[indexOf(v)]->hertz;
    vfos[indexOf(v)]->mode = rig.vfoMode[indexOf(v)];
  }
  if (const std::optional<MemoryReply>& m = rig.lastMemory[0]) state.memory = {m->hertz, m->mode};
  if (const std::optional<MemoryReply>& m = rig.lastMemory[1]; m && onSplitChannel(rig)) {
    state.memoryTransmit = {m->hertz, m->mode};
  }
  // The source the last report names (the transmit VFO while transmitting
  // with split) reads as the report has it.
  const RemoteVfo reported = vfoOfFunction(rig.function);
  rigctl::SourceState& current = reported == RemoteVfo::a   ? state.vfoA
                                 : reported == RemoteVfo::b ? state.vfoB
                                                            : state.memory;
  current = {rig.report.frequencyHertz, rig.report.mode};
  state.channel = rig.memoryChannel;
  // From memory, a channel of 90-99 transmits on its own transmit half.
  state.split = rig.function == Function::memory ? onSplitChannel(rig) : rig.split;
  state.transmitting = rig.transmitting;
  state.offset = rig.report.offsetHertz;
  state.ritOn = rig.ritOn;
  state.xitOn = rig.xitOn;
  return state;
}

rigctl::Capabilities remoteCapabilities(const Program& program) {
  rigctl::Capabilities offered;
  // As PgDn, which keys the set only with transmit control 2.
  offered.pttByCommand = program.core.transmitControl == "2";
  // A set waits for the idle point, then may step the offset all the way.
  const Micros longest = kHoldLimit + (kHighestOffsetStep - kLowestOffsetStep) * kStepLineTime;
  offered.timeoutMs = static_cast<int>((longest / kMicrosPerSecond + 1) * 1000);
  offered.server = std::string("Quindle ") + kQuindleVersion;
  return offered;
}

RemoteControl::RemoteControl(Program& program, LineClients& clients)
    : program_(program), clients_(clients) {
  program_.events.attachService(this);
  program_.platform.shell.serveWhileWaiting(&program_.events.childWait());
}

RemoteControl::~RemoteControl() {
  program_.platform.shell.serveWhileWaiting(nullptr);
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
  receiveForAKeyerGone(moment);
  return acted_;
}

// A set keyed by a client that has gone is put on receive, at the idle wait
// as every set is carried out; nobody else may have switched it since.
void RemoteControl::receiveForAKeyerGone(ServiceMoment moment) {
  if (!keyedBy_) return;
  if (program_.rig.transmitSwitches != switchesAtKeying_) {
    keyedBy_.reset();  // PgDn or another T since: the claim has ended
    return;
  }
  if (clients_.connected(*keyedBy_)) return;
  if (moment != ServiceMoment::idle || program_.link.failed()) return;
  keyedBy_.reset();
  // "RX;" even when a report since said the set receives: one that came
  // before the set took "TX;" would say so too, and "RX;" does no harm.
  // Confirmed, since nobody is there to see a set that refused it.
  (void)switchTransmit(program_, false, /*confirmed=*/true);
  acted_ = true;
}

bool RemoteControl::radioAway() const {
  return program_.core.radioAway || program_.link.failed();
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
  rigctl::Request request = rigctl::parseRequest(line);
  // While the radio is away what the state holds is out of date and nothing
  // can be sent: the client hears so at once. No report of a set is coming
  // then, so nothing waits for one.
  const bool away = radioAway();
  if (away) {
    settling_ = false;
    heldSince_.erase(client);
  }
  if (away && rigctl::needsTheRadio(request)) {
    request.code = rigctl::kIoError;
    return {LineReply::Action::answer,
            rigctl::respond(request, {}, remoteCapabilities(program_), [](const SetRequest&) {
              return rigctl::kIoError;
            }).text};
  }
  // Until the radio has reported what a set changed, the state would answer
  // with what was before it. While the shell runs no report comes in: reads
  // are answered with what the program last knew, and a set is busy without
  // being judged by it (only the transmit state, which PgDn sets at once, is
  // sure).
  const bool reportDue = !away && awaitingReport();
  if (reportDue && moment != ServiceMoment::shell) {
    heldForReport_ = true;
    // The wait for the idle point starts again after the report: a limit
    // left running meanwhile would fall due while the line cannot be
    // answered, and the waits would wake for it without end.
    heldSince_.erase(client);
    return {LineReply::Action::hold, ""};
  }
  std::optional<int> code;
  if (request.isSet()) {
    code = reportDue && request.set.kind != Kind::transmit ? rigctl::kBusy
                                                           : settle(client, request.set, moment);
    if (!code) return {LineReply::Action::hold, ""};
  }
  heldSince_.erase(client);
  const rigctl::Response response =
      rigctl::respond(request, remoteSnapshot(program_.rig), remoteCapabilities(program_),
                      [&](const SetRequest&) { return code.value_or(rigctl::kOk); });
  return {response.close ? LineReply::Action::answerAndClose : LineReply::Action::answer,
          response.text};
}

std::optional<int> RemoteControl::refusal(const SetRequest& set) const {
  const rigctl::RigSnapshot state = remoteSnapshot(program_.rig);
  switch (set.kind) {
    case Kind::frequency:
    case Kind::transmitFrequency:
    case Kind::transmitBoth:
      // A channel's contents belong to the memory file: VFOs only.
      if (targetOf(set, state) == RemoteVfo::memory) return rigctl::kRefused;
      if (!settableHertz(set.frequency)) return rigctl::kRefused;
      break;
    case Kind::mode:
    case Kind::transmitMode:
      if (targetOf(set, state) == RemoteVfo::memory) return rigctl::kRefused;
      break;
    case Kind::split:
      if (!onVfo(state)) return rigctl::kRefused;
      // The set transmits on the other VFO; it cannot split onto the same one.
      if (set.on && set.vfo != RemoteVfo::current && set.vfo != state.transmitVfo()) {
        return rigctl::kRefused;
      }
      break;
    case Kind::transmit:
      // As PgDn, which does nothing unless transmit control allows it.
      if (!remoteCapabilities(program_).pttByCommand) return rigctl::kRefused;
      break;
    case Kind::offset:
      if (!offsetSteps(set.offset)) return rigctl::kRefused;
      break;
    case Kind::channel:
      if (!isChannel(set.channel)) return rigctl::kRefused;
      break;
    case Kind::vfo:
    case Kind::function:
      break;
  }
  return std::nullopt;
}

bool RemoteControl::alreadySo(const SetRequest& set) const {
  const rigctl::RigSnapshot state = remoteSnapshot(program_.rig);
  switch (set.kind) {
    case Kind::frequency:
    case Kind::transmitFrequency:
    case Kind::transmitBoth:
      return false;  // the state may lag the knob; a frequency always goes out
    case Kind::mode:
    case Kind::transmitMode:
      return targetOf(set, state) != RemoteVfo::memory &&
             state.source(targetOf(set, state)).mode == set.mode;
    case Kind::vfo:
      return set.vfo == RemoteVfo::current || set.vfo == state.vfo;
    case Kind::split:
      return set.on == state.split &&
             (!set.on || set.vfo == RemoteVfo::current || set.vfo == state.transmitVfo());
    case Kind::transmit:
      return set.on == state.transmitting;
    case Kind::offset:
      return offsetSteps(set.offset) == currentOffsetSteps(program_.rig);
    case Kind::function:
      return set.on == (set.function == rigctl::Function::rit ? state.ritOn : state.xitOn);
    case Kind::channel:
      return state.vfo == RemoteVfo::memory && state.channel == set.channel;
  }
  return false;
}

std::optional<int> RemoteControl::settle(int client, const SetRequest& set, ServiceMoment moment) {
  // Receive is always taken: while an operation runs the set receives
  // already, and PgDn's "RX;" goes out at the idle point.
  if (alreadySo(set)) return rigctl::kOk;
  if (std::optional<int> refused = refusal(set)) return refused;
  if (moment == ServiceMoment::other) {
    const Micros now = program_.platform.clock.now();
    const Micros since = heldSince_.emplace(client, now).first->second;
    if (now - since < kHoldLimit) return std::nullopt;
    return rigctl::kBusy;
  }
  if (moment != ServiceMoment::idle) return rigctl::kBusy;
  if (program_.rig.transmitting && set.kind != Kind::transmit) return rigctl::kBusy;
  carryOut(client, set);
  acted_ = true;
  // A link that failed on the way left the set undone from there on: the
  // client hears of the failure, and the main loop, back from its idle wait,
  // leaves for the error box.
  if (program_.link.failed()) return rigctl::kIoError;
  settling_ = true;
  setAt_ = program_.platform.clock.now();
  reportsAtSet_ = program_.rig.reportsTaken;
  return rigctl::kOk;
}

void RemoteControl::carryOut(int client, const SetRequest& set) {
  Program& program = program_;
  RigLink& link = program.link;
  RigStatus& rig = program.rig;
  if (set.kind == Kind::transmit) {
    // PgDn itself: only a change comes here.
    (void)toggleTransmit(program);
    if (rig.transmitting && !link.failed()) {
      keyedBy_ = client;
      switchesAtKeying_ = rig.transmitSwitches;
    }
    return;
  }
  const rigctl::RigSnapshot state = remoteSnapshot(rig);
  const Vfo vfo = keyVfoOf(targetOf(set, state));
  // As a key's operation: automatic information off for the commands, and
  // "ai1;" due again, so the radio reports what they changed.
  link.send(commands::autoInformation(false));
  program.core.autoInfoOn = false;
  switch (set.kind) {
    case Kind::frequency:
    case Kind::transmitFrequency:
      // F2 on the VFO; refusal() turned away a frequency F2 would not take.
      if (const std::optional<Hertz> hertz = settableHertz(set.frequency)) {
        (void)setSourceFrequency(program, vfo, *hertz);
      }
      break;
    case Kind::mode:
    case Kind::transmitMode:
      // F3 on the VFO: the other one is switched to and back.
      (void)setSourceMode(program, vfo, set.mode);
      break;
    case Kind::transmitBoth:
      // F2, then F3 unless the mode is as it is.
      if (const std::optional<Hertz> hertz = settableHertz(set.frequency)) {
        (void)setSourceFrequency(program, vfo, *hertz);
      }
      if (state.source(targetOf(set, state)).mode != set.mode) {
        (void)setSourceMode(program, vfo, set.mode);
      }
      break;
    case Kind::vfo:
      // F1's choices.
      if (set.vfo == RemoteVfo::memory) {
        link.send(commands::selectChannel(state.channel, /*upperCase=*/true));
        link.send(commands::selectFunction(Function::memory));
      } else {
        link.send(
            commands::selectFunction(set.vfo == RemoteVfo::a ? Function::vfoA : Function::vfoB));
      }
      break;
    case Kind::split:
      link.send(commands::split(set.on));
      break;
    case Kind::channel:
      // F1 with a channel number: the channel, then memory, the list's
      // highlight moved at once.
      link.send(commands::selectChannel(static_cast<int>(set.channel), /*upperCase=*/true));
      link.send(commands::selectFunction(Function::memory));
      moveMemoryHighlight(memoryListView(program), state.channel, static_cast<int>(set.channel));
      break;
    case Kind::function:
      // F4's R and T.
      link.send(set.function == rigctl::Function::rit ? commands::rit(set.on)
                                                      : commands::xit(set.on));
      break;
    case Kind::offset: {
      // F4's Clear, or its steps to a typed offset.
      const int target = offsetSteps(set.offset).value_or(0);
      if (target == 0) {
        clearOffset(program);
      } else {
        stepOffsetTo(program, currentOffsetSteps(rig), target);
      }
      break;
    }
    case Kind::transmit:
      break;
  }
}

}  // namespace quindle
