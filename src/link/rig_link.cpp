#include "link/rig_link.h"

#include <algorithm>
#include <cctype>

namespace quindle {
namespace {

constexpr int kReplyTimeoutSeconds = 3;
// A line that has not sent what it holds this long after it was due is not
// waited for any longer.
constexpr Micros kLineStallLimit = kMicrosPerSecond;
// After a "?;" with nothing of the reply behind it, how long the reply may
// still take to start before the query counts as refused: the set answers
// within milliseconds, and a "?;" for a line end sent before the query comes
// just ahead of the query's own reply.
constexpr Micros kRefusalSettle = 250'000;
// How often a query is asked before the link fails: the set's refusals, and
// replies that came out of step.
constexpr int kMostRefusals = 3;
constexpr int kMostOutOfStep = 5;

constexpr std::string_view kRefusal = "?;";

// What the error box says went wrong.
constexpr std::string_view kNoAnswer = "no answer";
constexpr std::string_view kGarbled = "garbled reply";
constexpr std::string_view kRefused = "command refused";
constexpr std::string_view kDisconnected = "port disconnected";
constexpr std::string_view kWriteFailed = "write failed";

char upper(char c) {
  return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

// Whether `reply` starts as the answer to `query` does.
bool answers(std::string_view reply, const Query& query) {
  if (reply.size() < query.replyStart.size()) return false;
  for (std::size_t i = 0; i < query.replyStart.size(); ++i) {
    const char expected = query.replyStart[i];
    if (expected != '?' && upper(reply[i]) != expected) return false;
  }
  return true;
}

bool startsWithReport(const std::string& text) {
  return text.size() >= 2 && std::toupper(static_cast<unsigned char>(text[0])) == 'I' &&
         std::toupper(static_cast<unsigned char>(text[1])) == 'F';
}

// A report in the making: the received text starts like one ("I", or "IF...").
bool startsLikeReport(const std::string& text) {
  if (text.empty()) return false;
  if (std::toupper(static_cast<unsigned char>(text[0])) != 'I') return false;
  return text.size() == 1 || std::toupper(static_cast<unsigned char>(text[1])) == 'F';
}

}  // namespace

RigLink::RigLink(SerialPort& port, EventHub& events) : port_(port), events_(events) {
  // A program ended by a signal leaves the radio as Quit leaves it.
  port_.setLastWords(commands::lastWords());
}

bool RigLink::send(std::string_view command) {
  if (!port_.isOpen()) return false;
  waitUntilSent();
  return write(command);
}

bool RigLink::sendConfirmed(std::string_view command) {
  for (int attempt = 1;; ++attempt) {
    const long before = refusals_;
    if (!send(command)) return false;
    if (!exchange(commands::identify())) return false;
    if (refusals_ == before) return true;
    if (attempt == kMostRefusals) {
      port_.note("the set kept refusing " + std::string(command) + ", going on");
      return true;
    }
    port_.note("sending again: the set refused " + std::string(command));
  }
}

void RigLink::waitUntilSent() {
  Micros left = port_.timeUntilSent();
  if (left > 0) {
    Clock& clock = events_.clock();
    const Micros giveUp = clock.now() + left + kLineStallLimit;
    while (left > 0) {
      const Micros now = clock.now();
      if (now >= giveUp) return;  // a stuck line: the write finds out
      events_.pauseUntil(std::min(now + left, giveUp));
      if (!port_.isOpen()) return;
      left = port_.timeUntilSent();
    }
  }
  port_.drain();
}

bool RigLink::write(std::string_view command) {
  if (!port_.isOpen()) return false;
  if (port_.write(command)) return true;
  if (!failed_) fail(port_.lost() ? kDisconnected : kWriteFailed);
  return false;
}

std::optional<std::string> RigLink::exchange(const Query& query) {
  int refusals = 0;
  int outOfStep = 0;
  for (;;) {
    if (failed_) return std::nullopt;
    switch (ask(query)) {
      case Outcome::reply:
        return replyText_;
      case Outcome::refused:
        if (++refusals < kMostRefusals) {
          port_.note("asking again: \"?;\" came in place of the reply to " + query.command);
          continue;
        }
        fail(kRefused);
        return std::nullopt;
      case Outcome::outOfStep:
        if (++outOfStep < kMostOutOfStep) {
          port_.note("asking again: " + query.command);
          continue;
        }
        fail(kGarbled);
        return std::nullopt;
      case Outcome::silent:
        fail(kNoAnswer);
        return std::nullopt;
      case Outcome::pending:
      case Outcome::failed:
        return std::nullopt;
    }
  }
}

RigLink::Outcome RigLink::ask(const Query& query) {
  // The line first, so that what arrives while it empties counts as having
  // come before the command.
  if (port_.isOpen()) waitUntilSent();
  if (failed_) return Outcome::failed;
  expectedReplyLength_ = query.replyLength;
  // What came before the command is not its reply.
  takeFromPort();
  passOverStaleAnswers();
  commandSent_ = true;
  refusalsAtSend_ = refusals_;
  heardSinceSend_ = false;
  Outcome outcome = Outcome::failed;
  if (write(query.command)) {
    outcome = collectReply(query);
  } else if (!failed_) {
    fail(kDisconnected);  // the port is closed: no answer can come
  }
  commandSent_ = false;
  skipReport_ = false;
  skipAnswer_ = false;
  return outcome;
}

// Complete reports go aside now, and one still arriving is passed over when
// it is complete. A complete answer waiting answers no question now
// outstanding (one query is asked at a time), so it is dropped, and one
// still arriving is passed over up to its ";".
void RigLink::passOverStaleAnswers() {
  for (;;) {
    setReportsAside();
    if (startsLikeReport(received_)) break;
    const std::size_t end = received_.find(';');
    if (end == std::string::npos) break;
    port_.note("dropped, answering nothing asked: " + received_.substr(0, end + 1));
    received_.erase(0, end + 1);
  }
  skipReport_ = startsLikeReport(received_);
  skipAnswer_ = !received_.empty() && !skipReport_ && !refusalArriving();
}

// Moves the complete reports at the front of what was received aside; the
// latest one is kept for the receive event. A report ends with its ";": one
// whose ";" comes early or late lost or gained a character on the line, and
// is dropped, so that the receive event asks for the report anew.
void RigLink::setReportsAside() {
  while (startsWithReport(received_)) {
    const std::size_t end = received_.find(';');
    if (end == std::string::npos) return;  // still arriving
    if (end + 1 == kInformationReplyLength) {
      setAsideReport_ = received_.substr(0, end + 1);
    } else {
      port_.note("out of step (a report not whole), dropped: " + received_.substr(0, end + 1));
      reportLost_ = true;
    }
    received_.erase(0, end + 1);
  }
}

// The "?" of a refusal whose ";" is still on its way.
bool RigLink::refusalArriving() const {
  return received_ == kRefusal.substr(0, 1);
}

std::optional<InformationReport> RigLink::collectReport() {
  if (failed_) return std::nullopt;
  expectedReplyLength_ = kInformationReplyLength;
  takeFromPort();
  setReportsAside();
  if (reportLost_ && setAsideReport_.empty() && received_.empty()) {
    // A report came out of step meanwhile: the set is asked for its state.
    reportLost_ = false;
    return readInformation();
  }
  reportLost_ = false;
  const Query report = commands::information();
  switch (collectReply(report)) {
    case Outcome::reply:
      return parseInformationReport(replyText_);
    case Outcome::outOfStep:
    case Outcome::refused:
      // What came was no whole report: the set is asked for one.
      return readInformation();
    case Outcome::silent:
      fail(kNoAnswer);
      return std::nullopt;
    case Outcome::pending:
    case Outcome::failed:
      return std::nullopt;
  }
  return std::nullopt;
}

std::optional<InformationReport> RigLink::readInformation() {
  std::optional<std::string> reply = exchange(commands::information());
  return reply ? parseInformationReport(*reply) : std::nullopt;
}

std::optional<VfoReply> RigLink::readVfo(int vfo) {
  std::optional<std::string> reply = exchange(commands::vfoFrequency(vfo));
  return reply ? parseVfoReply(*reply) : std::nullopt;
}

std::optional<MemoryReply> RigLink::readMemory(int channel, bool transmitSide) {
  std::optional<std::string> reply = exchange(commands::memoryRead(channel, transmitSide));
  return reply ? parseMemoryReply(*reply) : std::nullopt;
}

std::optional<MemoryReply> RigLink::readMemoryUpperCase(int channel) {
  std::optional<std::string> reply = exchange(commands::memoryReadUpperCase(channel));
  return reply ? parseMemoryReply(*reply) : std::nullopt;
}

void RigLink::fail(std::string_view detail) {
  if (failureHook_) failureHook_(detail);
  failed_ = true;
}

bool RigLink::hasInput() {
  takeFromPort();
  // A port that went away is news too: the receive event then finds out. So
  // is a report dropped out of step: the receive event asks for it.
  return (!received_.empty() && !refusalArriving()) || !setAsideReport_.empty() || reportLost_ ||
         (port_.isOpen() && port_.lost());
}

void RigLink::discardReceivedReplies() {
  takeFromPort();
  std::size_t end = received_.rfind(';');
  if (end != std::string::npos) received_.erase(0, end + 1);
  setAsideReport_.clear();
}

void RigLink::discardInput() {
  takeFromPort();
  received_.clear();
  setAsideReport_.clear();
  skipReport_ = false;
  reportLost_ = false;
}

void RigLink::startProbe() {
  discardInput();
  probeNotSent_ = !port_.isOpen() || !port_.write(commands::information().command);
}

std::optional<std::string_view> RigLink::probeResult(bool timedOut) {
  if (probeNotSent_) return port_.isOpen() && port_.lost() ? kDisconnected : kWriteFailed;
  takeFromPort();
  // What comes before the first "I" is noise of a line just opened.
  const std::size_t start = received_.find_first_of("Ii");
  if (start != std::string::npos && received_.size() - start >= kInformationReplyLength) {
    const std::string_view answer =
        std::string_view(received_).substr(start, kInformationReplyLength);
    return hasReplyShape(answer, ReplyShape::information) ? std::string_view() : kGarbled;
  }
  if (port_.lost()) return kDisconnected;
  if (!timedOut) return std::nullopt;
  // Characters came, but no report among them.
  return start == std::string::npos && !received_.empty() ? kGarbled : kNoAnswer;
}

RigLink::Outcome RigLink::collectReply(const Query& query) {
  events_.stopTimer();
  timedOut_ = false;
  restartReplyTimer();
  Outcome outcome = Outcome::pending;
  Micros settleUntil = kNoDeadline;
  while (outcome == Outcome::pending) {
    const bool ready = events_.waitUntil(
        [&] {
          if (timedOut_) return true;
          takeFromPort();
          outcome = judgeReceived(query);
          if (outcome != Outcome::pending) return true;
          // A port that went away will bring nothing more: no need to wait
          // out the time-out.
          if (!port_.isOpen() || port_.lost()) {
            outcome = Outcome::failed;
            fail(kDisconnected);
            return true;
          }
          // A refusal with nothing behind it: from here on the reply has a
          // moment to start, then the query counts as refused.
          const bool refusedNow = refusedInPlaceOfReply();
          if (refusedNow != (settleUntil != kNoDeadline)) return true;
          return false;
        },
        settleUntil, /*serial=*/true);
    if (outcome != Outcome::pending) break;
    if (timedOut_) {
      // Characters came but no whole reply among them: out of step, unless
      // they were only the set's refusals. Nothing at all: a silent set.
      if (refusedInPlaceOfReply()) {
        outcome = Outcome::refused;
      } else if (heardSinceSend_ || !received_.empty()) {
        outcome = outOfStep("no whole reply in time");
      } else {
        outcome = Outcome::silent;
      }
    } else if (!ready) {
      outcome = Outcome::refused;  // the moment after the refusal passed
    } else {
      settleUntil = refusedInPlaceOfReply() ? events_.clock().now() + kRefusalSettle : kNoDeadline;
    }
  }
  events_.stopTimer();
  if (betweenExchanges_) betweenExchanges_();
  return outcome;
}

bool RigLink::refusedInPlaceOfReply() const {
  return commandSent_ && refusals_ > refusalsAtSend_ && received_.empty() && !skipReport_;
}

void RigLink::takeFromPort() {
  if (!port_.isOpen()) return;
  // Everything the port holds, so that a wait afterwards wakes for whatever
  // arrives next.
  for (int waiting = port_.available(); waiting > 0; waiting = port_.available()) {
    received_ += port_.read(waiting);
    lastHeard_ = events_.clock().now();
    heardSinceSend_ = true;
  }
  dropRefusals();
}

void RigLink::dropRefusals() {
  for (std::size_t at = received_.find(kRefusal); at != std::string::npos;
       at = received_.find(kRefusal)) {
    received_.erase(at, kRefusal.size());
    ++refusals_;
    port_.note("refused: the set could not take a command or a character (\"?;\"), dropped");
  }
}

void RigLink::restartReplyTimer() {
  events_.startTimer(kReplyTimeoutSeconds, [this] {
    events_.stopTimer();
    timedOut_ = true;
  });
}

// Drops what came up to and including the next ";" (all of it when none
// came), so that the next reply starts in step.
RigLink::Outcome RigLink::outOfStep(std::string_view why) {
  const std::size_t end = received_.find(';');
  const std::size_t dropped = end == std::string::npos ? received_.size() : end + 1;
  port_.note("out of step (" + std::string(why) + "), dropped: " + received_.substr(0, dropped));
  received_.erase(0, dropped);
  return Outcome::outOfStep;
}

// Takes the awaited reply out of what was received, once it is complete,
// or finds that what came is no reply.
RigLink::Outcome RigLink::judgeReceived(const Query& query) {
  auto length = static_cast<std::size_t>(expectedReplyLength_);
  const bool awaitingReport = query.shape == ReplyShape::information;
  if (skipReport_) {
    // The report that was on its way when the command went out is older
    // than the command, so it is not the answer. The radio is talking, so the
    // answer's time-out starts after it.
    if (received_.find(';') == std::string::npos) return Outcome::pending;
    setReportsAside();
    skipReport_ = false;
    restartReplyTimer();
  }
  if (skipAnswer_) {
    // So is an answer to an earlier query that was still arriving.
    const std::size_t end = received_.find(';');
    if (end == std::string::npos) return Outcome::pending;
    port_.note("dropped, answering nothing asked: " + received_.substr(0, end + 1));
    received_.erase(0, end + 1);
    skipAnswer_ = false;
    restartReplyTimer();
  }
  if (!commandSent_) {
    // The receive event: the newest report that has come.
    setReportsAside();
    if (!setAsideReport_.empty()) {
      replyText_ = setAsideReport_;
      setAsideReport_.clear();
      return hasReplyShape(replyText_, ReplyShape::information) ? Outcome::reply
                                                                : Outcome::outOfStep;
    }
  }
  if (!awaitingReport) {
    // Reports that came first are not this reply.
    if (startsWithReport(received_)) {
      if (received_.find(';') == std::string::npos) return Outcome::pending;
      setReportsAside();
      restartReplyTimer();
    }
  }
  // The reply ends with the first ";" that came.
  const std::size_t end = received_.find(';');
  if (end == std::string::npos) {
    if (received_.size() < length) return Outcome::pending;
    return outOfStep("no \";\" where the reply ends");
  }
  if (end + 1 != length) return outOfStep(end + 1 < length ? "too short" : "too long");
  const std::string reply = received_.substr(0, length);
  if (!hasReplyShape(reply, query.shape)) return outOfStep("not of its shape");
  if (!answers(reply, query)) return outOfStep("not the answer to " + query.command);
  replyText_ = reply;
  received_.erase(0, length);
  return Outcome::reply;
}

}  // namespace quindle
