#include "link/rig_link.h"

#include <cctype>

#include "core/program.h"
#include "screen/clock_refresh.h"

namespace quindle {
namespace {

constexpr int kReplyTimeoutSeconds = 3;

bool startsWithReport(const std::string& text) {
  return text.size() >= 2 && std::toupper(static_cast<unsigned char>(text[0])) == 'I' &&
         std::toupper(static_cast<unsigned char>(text[1])) == 'F';
}

void takeFromPort(Program& program) {
  SerialPort& port = program.platform.serial;
  if (!port.isOpen()) return;
  // Everything the port holds, so that a wait afterwards wakes for whatever
  // arrives next.
  for (int waiting = port.available(); waiting > 0; waiting = port.available()) {
    program.link.received += port.read(waiting);
  }
}

// A report in the making: the received text starts like one ("I", or "IF...").
bool startsLikeReport(const std::string& text) {
  if (text.empty()) return false;
  if (std::toupper(static_cast<unsigned char>(text[0])) != 'I') return false;
  return text.size() == 1 || std::toupper(static_cast<unsigned char>(text[1])) == 'F';
}

// Moves the complete reports at the front of what was received aside; the
// latest one is kept for the receive event.
void setReportsAside(RigLink& link) {
  while (startsWithReport(link.received) && link.received.size() >= kInformationReplyLength) {
    link.setAsideReport = link.received.substr(0, kInformationReplyLength);
    link.received.erase(0, kInformationReplyLength);
  }
}

void restartReplyTimer(Program& program) {
  program.events.startTimer(kReplyTimeoutSeconds, [&program] { linkTimeout(program); });
}

// Takes the awaited reply out of what was received, once it is complete.
bool extractReply(Program& program) {
  RigLink& link = program.link;
  auto length = static_cast<std::size_t>(link.expectedReplyLength);
  bool awaitingReport = length == kInformationReplyLength;
  if (link.skipReport) {
    // The report that was on its way when the command went out is older
    // than the command, so it is not the answer. The radio is talking, so the
    // answer's time-out starts after it.
    if (link.received.size() < kInformationReplyLength) return false;
    setReportsAside(link);
    link.skipReport = false;
    restartReplyTimer(program);
  }
  if (!link.commandSent) {
    // The receive event: the newest report that has come.
    setReportsAside(link);
    if (awaitingReport && !link.setAsideReport.empty()) {
      link.replyText = link.setAsideReport;
      link.setAsideReport.clear();
      return true;
    }
  }
  if (!awaitingReport) {
    // Reports that came first are not this reply.
    while (startsWithReport(link.received)) {
      if (link.received.size() < kInformationReplyLength) return false;
      setReportsAside(link);
      restartReplyTimer(program);
    }
  }
  if (link.received.size() < length) return false;
  link.replyText = link.received.substr(0, length);
  link.received.erase(0, length);
  return true;
}

}  // namespace

bool sendCommand(Program& program, std::string_view command) {
  SerialPort& port = program.platform.serial;
  return port.isOpen() && port.write(command);
}

void sendAndCollect(Program& program) {
  RigLink& link = program.link;
  // What came before the command is not its reply: complete reports go
  // aside now, and one still arriving is passed over when it is complete.
  takeFromPort(program);
  setReportsAside(link);
  link.skipReport = startsLikeReport(link.received);
  link.commandSent = true;
  sendCommand(program, link.lastCommand);
  collectReply(program);
  link.commandSent = false;
  link.skipReport = false;
}

bool exchange(Program& program, std::string command, int replyLength) {
  program.link.lastCommand = std::move(command);
  program.link.expectedReplyLength = replyLength;
  sendAndCollect(program);
  return !program.link.linkFailed;
}

char replyChar(const std::string& reply, int position) {
  return position >= 1 && position <= static_cast<int>(reply.size())
             ? reply[static_cast<std::size_t>(position - 1)]
             : ' ';
}

void collectReply(Program& program) {
  RigLink& link = program.link;
  EventHub& events = program.events;
  events.stopTimer();
  link.timedOut = false;
  restartReplyTimer(program);
  events.waitUntil(
      [&] {
        if (link.timedOut) return true;
        takeFromPort(program);
        return extractReply(program);
      },
      kNoDeadline, /*serial=*/true);
  events.stopTimer();
  if (link.scanActive) events.startTimer(1, [&program] { idleRefresh(program); });
}

void linkTimeout(Program& program) {
  program.events.stopTimer();
  reportLinkFailure(program, "");
  program.link.timedOut = true;
}

bool linkHasInput(Program& program) {
  takeFromPort(program);
  return !program.link.received.empty() || !program.link.setAsideReport.empty();
}

void discardReceivedReplies(Program& program) {
  takeFromPort(program);
  RigLink& link = program.link;
  std::size_t end = link.received.rfind(';');
  if (end != std::string::npos) link.received.erase(0, end + 1);
  link.setAsideReport.clear();
}

void discardLinkInput(Program& program) {
  takeFromPort(program);
  program.link.received.clear();
  program.link.setAsideReport.clear();
  program.link.skipReport = false;
}

}  // namespace quindle
