// The serial link to the transceiver: the program's only path to the set.
//
// Principles of operation
//
// The link owns no screen. It writes commands to its port and collects
// replies, serving the program's events while it waits; what the operator
// sees of a failure is the business of the program's top, which finds the
// failure recorded here once the failing operation has returned.
//
// Every command goes out through send(), exactly as built (link/commands.h),
// with no line end. A query goes through exchange(): the command is sent and
// the link waits for exactly the reply's length in characters, with a
// 3-second time-out. Replies are read by count; their ";" keeps the link in
// step (below).
//
// The radio may send information reports of its own at any time (automatic
// information). The link keeps in step with them: a report that came before
// a command was sent, or was still arriving then, is not taken as the
// command's reply; while a reply to "fa;", "fb;" or a memory read is awaited,
// a report that arrives first is not taken either. Such reports are set
// aside, and collectReport() (the receive event) takes the latest one.
//
// Paced writes. Before it writes a command, the link waits until what it
// wrote before has left the line (the port's account of line time, then
// tcdrain), serving the program's events meanwhile as every wait does. So the
// system never holds more than the one command being sent: a keyboard sweep
// that writes as fast as it can goes at the pace of the line, and when the
// operator pauses or stops it the radio stops within one step, instead of
// tuning on through seconds of commands queued in the system. A line that
// takes nothing for a second past its due time is not waited for further; the
// write then finds out what is wrong with it.
//
// What the set refuses. The set answers "?;" to what it cannot take: a
// command it does not know, one it is too busy for, or a line end after a
// command (it takes a carriage return as a bad character, and some commands
// go out with one). "?;" is never a reply: wherever it arrives (before a
// reply, between reports, while the line is idle, inside a report being set
// aside) the link drops it as it takes characters from the port, and notes it
// on the port (the trace shows it). A query that draws "?;" in place of its
// reply (nothing of a reply follows within 150 milliseconds, time for
// the reply that a refused line end sent before the query is still followed
// by) is asked again, at most twice, each time with its own time-out. A
// command that expects no reply goes on as before when the set refuses it,
// unless it is sent confirmed: a memory write, which the memory file mirrors,
// and the mode of a VFO the set does not work from, which no report tells,
// are followed by "ID;", and a "?;" before its answer (one more than the
// command's line ends draw) sends the command again (one taken twice does no
// harm), at most twice.
//
// Sleeping through a reply. Characters come no faster than the line brings
// them, 10 bits a character at the least. While the link awaits the reply to
// a query or the rest of a report whose start ("IF") has come, no character
// short of the last can decide anything, so the wait sleeps with the line
// unwatched until all but the last can have come (all of them, when nothing
// has come since the query went out), then looks again: a reply is taken the
// moment its last character comes, after a few wake-ups instead of one per
// character. Keys, the rig-control port and the timer (the time-out) still
// wake it at once. Whatever else may come (nothing yet of the radio's own
// report, a "?", a refusal in place of the reply, an earlier answer passed
// over, the last character) is waited for a character at a time; a refusal
// found after a sleep settles from the moment it was found. A line that
// brings nothing during two such sleeps (slower than its baud rate) is
// waited for a character at a time for the rest of that reply.
//
// Back in step. A reply is read by count and ends with its ";". One that
// does not come whole (its ";" comes early, a character lost on the line), or
// comes without its shape or answers another question (a stray character
// before it, a reply that was late), is dropped up to and including the next
// ";" (or whole, when no ";" came) and the query is asked again, up to four
// more times: a line that loses one character in fifty still brings every
// reply. A reply that stops half way is dropped at the time-out and asked
// again the same way. A complete answer still waiting when a query is sent
// answers nothing outstanding and is dropped; one still arriving then is
// passed over up to its ";". A report the radio sent of its own that comes
// out of step is dropped and the report is asked for with "if;".
//
// Failure. When a query draws no character at all within its time-out, when
// the set refuses it three times or answers it out of shape five times, when
// the port will not take a command or the device goes away, the link is
// failed: it records what went wrong (failure(), in the error box's words)
// and returns. failed() stays true until start-up clears it; until then
// nothing more reaches the radio through the link: send() writes nothing and
// waits for nothing, and every exchange returns nothing at once. Callers leave
// at once when an exchange returns nothing, up to the stage loop of the
// program, which shows the communication-error box. A device that goes away
// while the link is idle makes the receive event pending, so its handler
// finds out at once.
//
// Between exchanges. An exchange uses the one timer for its time-out and
// leaves it stopped. Whoever needs something running between exchanges (the
// scan keeps the one-second clock going) installs it as the between-exchanges
// hook, which runs after every collected reply, timed out or not, until it is
// taken away again.
//
// Probing. Whether the radio answers again can be asked without failing the
// link and without waiting: startProbe() drops what was received and writes
// "if;", the first question of start-up; probeResult() then says, as often
// as the caller looks, whether a well-formed information report has come.
// The caller does the waiting, together with whatever else it waits for.
//
// Silence. lastHeard() says when characters last came from the radio (every
// completed exchange ends with some), so that whoever watches an idle line
// can ask the radio whether it is still there.
//
// Calls
//
//   send(command)          waits for the line, then writes a command; false
//                          (and failed, unless the port is closed) when the
//                          port took none, and at once while the link is failed
//   sendConfirmed(command) the same, sent again while the set refuses it
//   waitUntilSent()        waits until what was written has left the line
//   exchange(query)        sends and collects; the reply, or nothing on failure
//   readInformation(), readVfo(), readMemory()  the same, the reply read
//   collectReport()        collects a report the radio sent of its own
//   fail(detail)           records a failure; the link is failed
//   failed(), failure()    whether it is, and what went wrong
//   hasInput()             whether characters or a set-aside report wait
//   discardReceivedReplies() drops complete replies, keeps one still arriving
//   discardInput()         drops everything received
//   forgetReportSetAside() drops the report the receive event would take
//   startProbe()           asks "if;" without an exchange (see Probing)
//   probeResult(timedOut)  what came of it, in the error box's words
//   lastHeard()            when the radio was last heard from (see Silence)
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "link/commands.h"
#include "platform/events.h"
#include "platform/serial_port.h"

namespace quindle {

class RigLink {
 public:
  RigLink(SerialPort& port, EventHub& events);
  RigLink(const RigLink&) = delete;
  RigLink& operator=(const RigLink&) = delete;

  // What runs after every exchange until it is replaced; an empty hook
  // takes it away.
  void setBetweenExchanges(EventHandler hook) { betweenExchanges_ = std::move(hook); }

  SerialPort& port() { return port_; }

  bool send(std::string_view command);
  // A command the set must have taken (a memory write): followed by "ID;",
  // and sent again when a "?;" comes before the answer. False when the link
  // failed.
  bool sendConfirmed(std::string_view command);
  // Returns at once while the link is failed: nothing more goes out.
  void waitUntilSent();
  [[nodiscard]] std::optional<std::string> exchange(const Query& query);
  // The exchanges of each kind, their replies read into values.
  [[nodiscard]] std::optional<InformationReport> readInformation();
  [[nodiscard]] std::optional<VfoReply> readVfo(Vfo vfo);
  [[nodiscard]] std::optional<MemoryReply> readMemory(int channel, bool transmitSide = false);
  // The receive side's read in upper case, as Tog Lock sends it.
  [[nodiscard]] std::optional<MemoryReply> readMemoryUpperCase(int channel);
  [[nodiscard]] std::optional<InformationReport> collectReport();
  void fail(std::string_view detail);

  bool hasInput();
  void discardReceivedReplies();
  void discardInput();
  // Forgets the report set aside for the receive event: it came before a
  // command that changed what the reports say (the set keyed or unkeyed),
  // and taken after it would undo the change. Nothing else is touched, so
  // an exchange under way goes on.
  void forgetReportSetAside() { setAsideReport_.clear(); }

  void startProbe();
  // Nothing while the answer may still come; otherwise what the error box
  // says of the probe: empty when a well-formed report came, "no answer"
  // once `timedOut` with none, "garbled reply", "port disconnected" or
  // "write failed".
  [[nodiscard]] std::optional<std::string_view> probeResult(bool timedOut);

  // When characters last came from the radio; 0 before any came.
  Micros lastHeard() const { return lastHeard_; }

  // An exchange failed or the port went away: nothing is sent and every
  // exchange returns nothing until start-up clears it.
  bool failed() const { return failed_; }
  // What went wrong, as the error box says it (may be empty); the first
  // failure's, while the link is failed.
  const std::string& failure() const { return failure_; }
  void clearFailure() {
    failed_ = false;
    failure_.clear();
  }

 private:
  // What came of one asking of a query (or of one wait for a report).
  // outOfStep: a whole reply of the wrong length or shape; stopped: the
  // time-out came with a reply begun but not ended.
  enum class Outcome { pending, reply, refused, outOfStep, stopped, silent, failed };

  bool write(std::string_view command);
  Outcome ask(const Query& query);
  Outcome collectReply(const Query& query);
  Outcome judgeReceived(const Query& query);
  // Drops `dropped` characters, or up to and including the next ";".
  Outcome outOfStep(std::string_view why, std::size_t dropped = std::string::npos);
  std::size_t brokenLength(std::size_t end, std::size_t length) const;
  void passOverStaleAnswers();
  void setReportsAside();
  bool refusalArriving() const;
  void takeFromPort();
  void dropRefusals();
  bool refusedInPlaceOfReply() const;
  Outcome refused();
  bool lacksOnlyItsEnd(const Query& query) const;
  bool reportLacksOnlyItsEnd() const;
  Micros judgementDue(const Query& query) const;
  std::size_t charactersStillToCome(const Query& query) const;
  Micros quietUntil(const Query& query) const;
  void restartReplyTimer();

  SerialPort& port_;
  EventHub& events_;
  EventHandler betweenExchanges_;
  bool failed_ = false;
  std::string failure_;
  Micros lastHeard_ = 0;

  // The reply awaited and what the last exchange collected; the collected
  // text is unchanged by an exchange that failed.
  int expectedReplyLength_ = 0;
  std::string replyText_;

  // Characters taken from the port and not yet part of a reply.
  std::string received_;
  // The latest information report that arrived ahead of an awaited reply.
  std::string setAsideReport_;
  bool timedOut_ = false;
  bool commandSent_ = false;   // the reply awaited answers a command just sent
  bool skipReport_ = false;    // a report was arriving when the command went out
  bool skipAnswer_ = false;    // so was an answer to an earlier query
  bool probeNotSent_ = false;  // the port took no probe
  // "?;" refusals dropped so far, and how many there were when the query
  // now awaited went out.
  long refusals_ = 0;
  long refusalsAtSend_ = 0;
  bool heardSinceSend_ = false;  // characters came after the query went out
  bool reportLost_ = false;      // a report was dropped out of step
  Micros replyBegan_ = 0;        // when the first character not yet taken came
  Micros queryWrittenAt_ = 0;    // when the query now awaited went out
  int fruitlessSleeps_ = 0;      // sleeps through a reply that brought nothing
  int refusedAskings_ = 0;       // how often the last query drew "?;" alone
};

// A between-exchanges hook installed for the guard's lifetime.
class BetweenExchanges {
 public:
  BetweenExchanges(RigLink& link, EventHandler hook) : link_(link) {
    link_.setBetweenExchanges(std::move(hook));
  }
  ~BetweenExchanges() { link_.setBetweenExchanges(nullptr); }
  BetweenExchanges(const BetweenExchanges&) = delete;
  BetweenExchanges& operator=(const BetweenExchanges&) = delete;

 private:
  RigLink& link_;
};

}  // namespace quindle
