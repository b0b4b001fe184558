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
  int waiting = port.available();
  if (waiting > 0) program.link.received += port.read(waiting);
}

// Takes the awaited reply out of what was received, if it is complete.
// An awaited information reply (38 characters, after "if;" or from the
// receive event) takes a set-aside report first.
bool extractReply(Program& program) {
  RigLink& link = program.link;
  auto length = static_cast<std::size_t>(link.expectedReplyLength);
  bool awaitingReport = length == kInformationReplyLength;
  if (awaitingReport && !link.setAsideReport.empty()) {
    link.replyText = link.setAsideReport;
    link.setAsideReport.clear();
    return true;
  }
  if (!awaitingReport) {
    // Information reports that came first are not this reply.
    while (startsWithReport(link.received)) {
      if (link.received.size() < kInformationReplyLength) return false;
      link.setAsideReport = link.received.substr(0, kInformationReplyLength);
      link.received.erase(0, kInformationReplyLength);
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
  sendCommand(program, program.link.lastCommand);
  collectReply(program);
}

void collectReply(Program& program) {
  RigLink& link = program.link;
  EventHub& events = program.events;
  events.stopTimer();
  link.timedOut = false;
  events.startTimer(kReplyTimeoutSeconds, [&program] { linkTimeout(program); });
  events.waitUntil([&] {
    if (link.timedOut) return true;
    takeFromPort(program);
    return extractReply(program);
  });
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

void discardLinkInput(Program& program) {
  takeFromPort(program);
  program.link.received.clear();
  program.link.setAsideReport.clear();
}

}  // namespace quindle
