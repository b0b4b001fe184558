#include "link/rig_link.h"

#include <algorithm>

#include "link/reply_pieces.h"
#include "platform/ascii_text.h"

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
constexpr Micros kRefusalSettle = 150'000;
// How often a query is asked before the link fails: the set's refusals, and
// replies that came out of step.
constexpr int kMostRefusals = 3;
constexpr int kMostOutOfStep = 5;
constexpr int kMostStopped = 2;
// A line that brings nothing during this many sleeps through a reply's
// characters is slower than its baud rate (a set that trickles): the rest of
// the reply is waited for a character at a time.
constexpr int kMostFruitlessSleeps = 2;

// What the error box says went wrong.
constexpr std::string_view kNoAnswer = "no answer";
constexpr std::string_view kGarbled = "garbled reply";
constexpr std::string_view kRefused = "command refused";
constexpr std::string_view kDisconnected = "port disconnected";
constexpr std::string_view kWriteFailed = "write failed";

// Whether `text` starts as one of the set's replies does.
bool startsLikeAReply(std::string_view text) {
  if (text.size() < 2) return false;
  const std::string start{asciiUpper(text[0]), asciiUpper(text[1])};
  return start == "IF" || start == "FA" || start == "FB" || start == "MR" || start == "ID";
}

// Whether `reply` starts as the answer to `query` does.
bool answers(std::string_view reply, const Query& query) {
  if (reply.size() < query.replyStart.size()) return false;
  for (std::size_t i = 0; i < query.replyStart.size(); ++i) {
    const char expected = query.replyStart[i];
    if (expected != '?' && asciiUpper(reply[i]) != expected) return false;
  }
  return true;
}

bool startsWithReport(const std::string& text) {
  return text.size() >= 2 && asciiUpper(text[0]) == 'I' && asciiUpper(text[1]) == 'F';
}

// A report in the making: the received text starts like one ("I", or "IF...").
bool startsLikeReport(const std::string& text) {
  if (text.empty()) return false;
  if (asciiUpper(text[0]) != 'I') return false;
  return text.size() == 1 || asciiUpper(text[1]) == 'F';
}

}  // namespace

RigLink::RigLink(SerialPort& port, EventHub& events) : port_(port), events_(events) {
  // A program ended by a signal leaves the radio as Quit leaves it.
  port_.setLastWords(commands::lastWords());
  // A program stopped by Ctrl-Z leaves it on receive, its reports still on.
  port_.setStopWords(commands::receive());
}

bool RigLink::send(std::string_view command) {
  if (failed_ || !port_.isOpen()) return false;
  waitUntilSent();
  return write(command);
}

bool RigLink::sendConfirmed(std::string_view command) {
  for (int attempt = 1;; ++attempt) {
    const long before = refusals_;
    if (!send(command)) return false;
    if (!exchange(commands::identify())) return false;
    // The refusals that made "ID;" be asked again were its own, and a set
    // that takes a line end as a bad character refuses each of those.
    const auto lineEnds = std::count_if(command.begin(), command.end(),
                                        [](char c) { return c == '\r' || c == '\n'; });
    if (refusals_ - before <= refusedAskings_ + lineEnds) return true;
    if (attempt == kMostRefusals) {
      port_.note("the set kept refusing " + std::string(command) + ", going on");
      return true;
    }
    port_.note("sending again: the set refused " + std::string(command));
  }
}

void RigLink::waitUntilSent() {
  if (failed_) return;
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
  // How often each kind of answer may come before the link fails, and what
  // the error box then says. A reply that stops half way is asked for once
  // more only: a set that sends garbage without end is not waited for five
  // times over.
  struct Tries {
    int left;
    std::string_view failure;
  };
  Tries refused{kMostRefusals, kRefused};
  Tries outOfStep{kMostOutOfStep, kGarbled};
  Tries stopped{kMostStopped, kGarbled};
  refusedAskings_ = 0;
  for (;;) {
    if (failed_) return std::nullopt;
    const Outcome outcome = ask(query);
    Tries* tries = nullptr;
    switch (outcome) {
      case Outcome::reply:
        return replyText_;
      case Outcome::refused:
        ++refusedAskings_;
        tries = &refused;
        break;
      case Outcome::outOfStep:
        tries = &outOfStep;
        break;
      case Outcome::stopped:
        tries = &stopped;
        break;
      case Outcome::silent:
        fail(kNoAnswer);
        return std::nullopt;
      case Outcome::pending:
      case Outcome::failed:
        return std::nullopt;
    }
    if (--tries->left == 0) {
      fail(tries->failure);
      return std::nullopt;
    }
    port_.note(outcome == Outcome::refused
                   ? "asking again: \"?;\" came in place of the reply to " + query.command
                   : "asking again: " + query.command);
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
    queryWrittenAt_ = events_.clock().now();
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
    if (earlierReportArriving_) {
      earlierReportArriving_ = false;
      port_.note("dropped, sent before the last command: " + received_.substr(0, end + 1));
      reportLost_ = true;
      received_.erase(0, end + 1);
      continue;
    }
    if (end + 1 == kInformationReplyLength) {
      setAsideReport_ = received_.substr(0, end + 1);
      received_.erase(0, end + 1);
      continue;
    }
    const std::size_t dropped = brokenLength(end, kInformationReplyLength);
    port_.note("out of step (a report not whole), dropped: " + received_.substr(0, dropped));
    reportLost_ = true;
    earlierReportArriving_ = false;
    received_.erase(0, dropped);
  }
}

// How much of what was received belongs to a message that is not whole and
// whose first ";" stands at `end`: up to that ";", unless the message lost
// its own ";" and the next one starts where it would have stood.
std::size_t RigLink::brokenLength(std::size_t end, std::size_t length) const {
  if (end + 1 > length && startsLikeAReply(std::string_view(received_).substr(length - 1))) {
    return length - 1;
  }
  return end + 1;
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
  if (reportLost_ && setAsideReport_.empty() && (received_.empty() || refusalArriving())) {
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
    case Outcome::stopped:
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

std::optional<VfoReply> RigLink::readVfo(Vfo vfo) {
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
  port_.note("the link failed: " + std::string(detail));
  if (!failed_) failure_ = detail;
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
  if (end != std::string::npos) {
    received_.erase(0, end + 1);
    earlierReportArriving_ = false;  // a report at the front was whole, and went
  }
  setAsideReport_.clear();
}

void RigLink::forgetEarlierReports() {
  setAsideReport_.clear();
  // A report the set began before it had heard the whole command starts
  // coming in less than a character time after the command has left the
  // line; one it sends in answer to the command comes later.
  earlierReportsUntil_ = events_.clock().now() + port_.timeUntilSent() + shortestArrivalTime(1);
  takeFromPort();
}

void RigLink::discardInput() {
  takeFromPort();
  received_.clear();
  setAsideReport_.clear();
  earlierReportArriving_ = false;
  earlierReportsUntil_ = 0;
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
  fruitlessSleeps_ = 0;
  restartReplyTimer();
  Outcome outcome = Outcome::pending;
  while (outcome == Outcome::pending) {
    const Micros due = judgementDue(query);
    // Until the characters still to come can all be here, none of them can
    // decide anything: the wait sleeps through them, the line unwatched
    // (keys, the rig-control port and the timer still wake it), and looks
    // again when they can have come.
    const Micros quiet = quietUntil(query);
    const bool sleeping = quiet != kNoDeadline && quiet > events_.clock().now();
    const bool ready = events_.waitUntil(
        [&] {
          if (timedOut_) return true;
          takeFromPort();
          outcome = judgeReceived(query);
          // What follows a reply dropped out of step may be the reply itself
          // (the broken one was a report of the set's own, or a stray
          // character): it is judged before the query is asked again.
          while (outcome == Outcome::outOfStep && !received_.empty() && !refusalArriving()) {
            outcome = judgeReceived(query);
          }
          if (outcome != Outcome::pending) return true;
          // A port that went away will bring nothing more: no need to wait
          // out the time-out.
          if (!port_.isOpen() || port_.lost()) {
            outcome = Outcome::failed;
            fail(kDisconnected);
            return true;
          }
          // Wait anew, until the new moments.
          return judgementDue(query) != due || quietUntil(query) != quiet;
        },
        sleeping ? std::min(due, quiet) : due, /*serial=*/!sleeping);
    if (outcome != Outcome::pending) break;
    if (!timedOut_ && !ready && sleeping && events_.clock().now() < due) {
      // The sleep ended with nothing new: the rest is later than the line
      // could have brought it.
      ++fruitlessSleeps_;
      continue;
    }
    if (timedOut_) {
      // Characters came but no whole reply among them: out of step, unless
      // they were only the set's refusals. Nothing at all: a silent set.
      if (refusedInPlaceOfReply()) {
        outcome = refused();
      } else if (heardSinceSend_ || !received_.empty()) {
        outcome = outOfStep("no whole reply in time");
        if (outcome == Outcome::outOfStep) outcome = Outcome::stopped;
      } else {
        outcome = Outcome::silent;
      }
    } else if (!ready) {
      // Nothing more came by the moment: a refusal in place of the reply, or
      // a reply that lost its ";", or a report of the set's own that did.
      if (refusedInPlaceOfReply()) {
        outcome = refused();
      } else if (lacksOnlyItsEnd(query)) {
        outcome = outOfStep("its \";\" lost");
      } else {
        port_.note("out of step (a report that lost its \";\"), dropped: " + received_);
        received_.clear();
        reportLost_ = true;
        earlierReportArriving_ = false;
      }
    }
  }
  events_.stopTimer();
  if (betweenExchanges_) betweenExchanges_();
  return outcome;
}

bool RigLink::refusedInPlaceOfReply() const {
  return commandSent_ && !skipReport_ &&
         ((refusals_ > refusalsAtSend_ && received_.empty()) || refusalArriving());
}

// A "?" whose ";" never came counts as the refusal it was.
RigLink::Outcome RigLink::refused() {
  if (refusalArriving()) {
    received_.clear();
    ++refusals_;
    port_.note("refused, its \";\" lost: a stray \"?\" dropped");
  }
  return Outcome::refused;
}

// Whether all of the awaited reply but its ";" has come, or as many
// characters as it has without one.
bool RigLink::lacksOnlyItsEnd(const Query& query) const {
  if (skipReport_ || skipAnswer_ || received_.find(';') != std::string::npos) return false;
  const auto length = static_cast<std::size_t>(query.replyLength);
  return received_.size() >= length ||
         (received_.size() + 1 == length && answers(received_, query));
}

// Whether a report of the set's own stands first, with all but its ";".
bool RigLink::reportLacksOnlyItsEnd() const {
  // Asked at every wake of a wait: the report's query is built once.
  static const Query report = commands::information();
  return startsWithReport(received_) && lacksOnlyItsEnd(report);
}

// When nothing more having come decides what came: a moment after a refusal
// with nothing of the reply behind it (time for a reply that it came just
// ahead of), or after a reply that lacks only its ";" (three of its own
// character times, so a slow line is waited for); never otherwise.
Micros RigLink::judgementDue(const Query& query) const {
  if (refusedInPlaceOfReply()) return lastHeard_ + kRefusalSettle;
  if (!lacksOnlyItsEnd(query) && !reportLacksOnlyItsEnd()) return kNoDeadline;
  const auto characters = static_cast<Micros>(received_.size());
  const Micros pace = characters > 1 ? (lastHeard_ - replyBegan_) / (characters - 1) : 0;
  return lastHeard_ + std::max(kRefusalSettle, 3 * pace);
}

// How many characters must still come before what was received can decide
// anything: the rest of a report that has begun ("IF" seen; whether it is the
// reply awaited or comes before it, it ends at its 38th character), or of the
// reply to the query just sent, before or after its start has come. None
// when any character may decide: nothing of a report has come yet, a
// refusal may be arriving or has come in place of the reply, an earlier
// answer is being passed over, a ";" has come, or what came is no start of
// the reply.
std::size_t RigLink::charactersStillToCome(const Query& query) const {
  if (refusalArriving() || refusedInPlaceOfReply()) return 0;
  if (received_.find(';') != std::string::npos) return 0;
  const std::size_t have = received_.size();
  const auto rest = [have](std::size_t length) { return length > have ? length - have : 0; };
  if (startsWithReport(received_)) return rest(kInformationReplyLength);
  if (!commandSent_ || skipReport_ || skipAnswer_) return 0;
  const auto replyLength = static_cast<std::size_t>(query.replyLength);
  if (have == 0) return rest(replyLength);
  if (have >= query.replyStart.size() && answers(received_, query)) return rest(replyLength);
  return 0;
}

// Until when nothing can be decided. The last of the characters still to
// come cannot be here before the line has brought all but one of them after
// the moment all that had come was taken (the next one may have been nearly
// through then); nor, when nothing has come since the query went out, before
// the line has brought all of them after that moment. kNoDeadline when the
// next character may decide.
Micros RigLink::quietUntil(const Query& query) const {
  if (fruitlessSleeps_ >= kMostFruitlessSleeps) return kNoDeadline;
  const std::size_t toCome = charactersStillToCome(query);
  if (toCome < 2) return kNoDeadline;
  if (commandSent_ && received_.empty() && lastHeard_ <= queryWrittenAt_) {
    return queryWrittenAt_ + shortestArrivalTime(toCome);
  }
  return lastHeard_ + shortestArrivalTime(toCome - 1);
}

void RigLink::takeFromPort() {
  if (!port_.isOpen()) return;
  // Everything the port holds, so that a wait afterwards wakes for whatever
  // arrives next.
  for (int waiting = port_.available(); waiting > 0; waiting = port_.available()) {
    if (received_.empty()) replyBegan_ = events_.clock().now();
    received_ += port_.read(waiting);
    lastHeard_ = events_.clock().now();
    heardSinceSend_ = true;
  }
  dropRefusals();
  if (earlierReportsUntil_ != 0) {
    // Past the moment, a report that begins is the set's answer: the clock
    // is no longer asked.
    if (events_.clock().now() >= earlierReportsUntil_) {
      earlierReportsUntil_ = 0;
    } else if (startsLikeReport(received_)) {
      earlierReportArriving_ = true;
    }
  }
}

// "?" stands in no reply: with the ";" behind it, it is the set's refusal;
// with anything else behind it, a refusal that lost its ";" on the line. A
// ";" where a reply would start is one that lost its "?".
void RigLink::dropRefusals() {
  std::size_t at = 0;
  while ((at = received_.find(kRefusal[0], at)) != std::string::npos) {
    if (at + 1 == received_.size()) break;  // its ";" may still come
    const bool whole = received_[at + 1] == kRefusal[1];
    received_.erase(at, whole ? kRefusal.size() : 1);
    ++refusals_;
    port_.note(whole ? "refused: the set could not take a command or a character (\"?;\"), dropped"
                     : "refused, its \";\" lost: a stray \"?\" dropped");
  }
  if (!skipReport_ && !skipAnswer_ && !received_.empty() && received_[0] == kRefusal[1]) {
    received_.erase(0, 1);
    ++refusals_;
    port_.note("refused, its \"?\" lost: a stray \";\" dropped");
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
RigLink::Outcome RigLink::outOfStep(std::string_view why, std::size_t dropped) {
  if (dropped == std::string::npos) {
    const std::size_t end = received_.find(';');
    dropped = end == std::string::npos ? received_.size() : end + 1;
  }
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
    if (reportLost_ && (received_.empty() || refusalArriving())) {
      reportLost_ = false;
      return Outcome::outOfStep;  // the report came broken: the set is asked for it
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
    // Still arriving, or a reply that lost its ";": the time-out tells.
    return Outcome::pending;
  }
  if (end + 1 != length) {
    return outOfStep(end + 1 < length ? "too short" : "too long", brokenLength(end, length));
  }
  const std::string reply = received_.substr(0, length);
  if (!hasReplyShape(reply, query.shape)) return outOfStep("not of its shape");
  if (!answers(reply, query)) return outOfStep("not the answer to " + query.command);
  replyText_ = reply;
  received_.erase(0, length);
  return Outcome::reply;
}

}  // namespace quindle
