// The serial exchange with the transceiver.
//
// Commands are written exactly as built, no line end. A command that expects
// a reply is sent with sendAndCollect, which waits for a fixed number of
// characters with a 3-second time-out; on a time-out the communication-error
// box asks the operator to restart (linkFailed) or leave (Esc). Every caller
// tests linkFailed after an exchange and abandons its work when it is set.
//
// Replies are read by count, and the link keeps in step with the radio, which
// may send information reports of its own at any time: a report that came
// before a command was sent, or was still arriving then, is not taken as the
// command's reply; while a reply to "fa;", "fb;" or a memory read is awaited,
// a report that arrives first is not taken either. Such reports are set aside,
// and the receive event handles the latest one.
#pragma once

#include <string>
#include <string_view>

namespace quindle {

struct Program;

constexpr int kInformationReplyLength = 38;
constexpr int kFrequencyReplyLength = 14;
constexpr int kMemoryReplyLength = 24;

struct RigLink {
  std::string lastCommand;
  int expectedReplyLength = 0;
  std::string replyText;
  bool linkFailed = false;
  bool scanActive = false;
  // Characters taken from the port and not yet part of a reply.
  std::string received;
  // The latest information report that arrived ahead of an awaited reply.
  std::string setAsideReport;
  bool timedOut = false;
  bool commandSent = false;  // the reply awaited answers a command just sent
  bool skipReport = false;   // a report was arriving when the command went out
};

// Writes `command` to the transceiver; false when the port would not take it.
bool sendCommand(Program& program, std::string_view command);
void sendAndCollect(Program& program);
// Sets lastCommand and expectedReplyLength and runs sendAndCollect; false
// when the exchange failed (linkFailed is set).
bool exchange(Program& program, std::string command, int replyLength);
// Character `position` (from 1) of a reply; a blank beyond its end.
char replyChar(const std::string& reply, int position);
void collectReply(Program& program);
// Handler of the 3-second reply timer.
void linkTimeout(Program& program);
// The communication-error box, its key, and what follows: Esc leaves the
// program, any other key sets linkFailed. `detail` (may be empty) goes on the
// box's free row.
void reportLinkFailure(Program& program, std::string_view detail);
// Leaves the program at once; nothing more is sent to the transceiver.
void exitToSystem(Program& program);

// Whether received characters or a set-aside report wait for the program.
bool linkHasInput(Program& program);
// Drops every reply received so far; a reply still arriving (whatever follows
// the last ";") is kept, so the link stays in step with the radio's messages.
void discardReceivedReplies(Program& program);
// Drops everything received so far.
void discardLinkInput(Program& program);

}  // namespace quindle
