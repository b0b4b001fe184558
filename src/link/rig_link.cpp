#include "link/rig_link.h"

#include <algorithm>
#include <cctype>

namespace quindle {
namespace {

constexpr int kReplyTimeoutSeconds = 3;
// A line that has not sent what it holds this long after it was due is not
// waited for any longer.
constexpr Micros kLineStallLimit = kMicrosPerSecond;

// What the error box says went wrong.
constexpr std::string_view kNoAnswer = "no answer";
constexpr std::string_view kGarbled = "garbled reply";
constexpr std::string_view kDisconnected = "port disconnected";
constexpr std::string_view kWriteFailed = "write failed";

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

// Moves the complete reports at the front of what was received aside; the
// latest one is kept for the receive event.
void setReportsAside(std::string& received, std::string& setAside) {
  while (startsWithReport(received) && received.size() >= kInformationReplyLength) {
    setAside = received.substr(0, kInformationReplyLength);
    received.erase(0, kInformationReplyLength);
  }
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
  if (failed_) return std::nullopt;
  // The line first, so that what arrives while it empties counts as having
  // come before the command.
  if (port_.isOpen()) waitUntilSent();
  if (failed_) return std::nullopt;
  expectedReplyLength_ = query.replyLength;
  // What came before the command is not its reply: complete reports go
  // aside now, and one still arriving is passed over when it is complete.
  takeFromPort();
  setReportsAside(received_, setAsideReport_);
  skipReport_ = startsLikeReport(received_);
  commandSent_ = true;
  if (write(query.command)) {
    collectReply();
  } else if (!failed_) {
    fail(kDisconnected);  // the port is closed: no answer can come
  }
  commandSent_ = false;
  skipReport_ = false;
  return checkedReply(query.shape);
}

std::optional<InformationReport> RigLink::collectReport() {
  if (failed_) return std::nullopt;
  expectedReplyLength_ = kInformationReplyLength;
  collectReply();
  std::optional<std::string> reply = checkedReply(ReplyShape::information);
  return reply ? parseInformationReport(*reply) : std::nullopt;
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

std::optional<std::string> RigLink::checkedReply(ReplyShape shape) {
  if (failed_) return std::nullopt;
  if (!hasReplyShape(replyText_, shape)) {
    // Nothing may be built from a reply the set cannot have sent.
    fail(kGarbled);
    return std::nullopt;
  }
  return replyText_;
}

void RigLink::fail(std::string_view detail) {
  if (failureHook_) failureHook_(detail);
  failed_ = true;
}

bool RigLink::hasInput() {
  takeFromPort();
  // A port that went away is news too: the receive event then finds out.
  return !received_.empty() || !setAsideReport_.empty() || (port_.isOpen() && port_.lost());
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

void RigLink::collectReply() {
  events_.stopTimer();
  timedOut_ = false;
  bool gone = false;
  restartReplyTimer();
  events_.waitUntil(
      [this, &gone] {
        if (timedOut_) return true;
        takeFromPort();
        if (extractReply()) return true;
        // A port that went away will bring nothing more: no need to wait
        // out the time-out.
        gone = !port_.isOpen() || port_.lost();
        return gone;
      },
      kNoDeadline, /*serial=*/true);
  events_.stopTimer();
  if (gone) fail(kDisconnected);
  if (betweenExchanges_) betweenExchanges_();
}

void RigLink::takeFromPort() {
  if (!port_.isOpen()) return;
  // Everything the port holds, so that a wait afterwards wakes for whatever
  // arrives next.
  for (int waiting = port_.available(); waiting > 0; waiting = port_.available()) {
    received_ += port_.read(waiting);
    lastHeard_ = events_.clock().now();
  }
}

void RigLink::restartReplyTimer() {
  events_.startTimer(kReplyTimeoutSeconds, [this] { timeOut(); });
}

void RigLink::timeOut() {
  events_.stopTimer();
  fail(kNoAnswer);
  timedOut_ = true;
}

// Takes the awaited reply out of what was received, once it is complete.
bool RigLink::extractReply() {
  auto length = static_cast<std::size_t>(expectedReplyLength_);
  bool awaitingReport = length == kInformationReplyLength;
  if (skipReport_) {
    // The report that was on its way when the command went out is older
    // than the command, so it is not the answer. The radio is talking, so the
    // answer's time-out starts after it.
    if (received_.size() < kInformationReplyLength) return false;
    setReportsAside(received_, setAsideReport_);
    skipReport_ = false;
    restartReplyTimer();
  }
  if (!commandSent_) {
    // The receive event: the newest report that has come.
    setReportsAside(received_, setAsideReport_);
    if (awaitingReport && !setAsideReport_.empty()) {
      replyText_ = setAsideReport_;
      setAsideReport_.clear();
      return true;
    }
  }
  if (!awaitingReport) {
    // Reports that came first are not this reply.
    while (startsWithReport(received_)) {
      if (received_.size() < kInformationReplyLength) return false;
      setReportsAside(received_, setAsideReport_);
      restartReplyTimer();
    }
  }
  if (received_.size() < length) return false;
  replyText_ = received_.substr(0, length);
  received_.erase(0, length);
  return true;
}

}  // namespace quindle
