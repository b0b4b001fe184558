// The rig-control port: logging and digital-mode programs reading and
// setting the transceiver through the program (the protocol is
// rigctl/rigctl_protocol.h, the sockets platform/line_server.h).
//
// Reads are answered from what the information reports left in RigStatus,
// at any waiting point: a client learns the frequency while a menu is open
// too, and nothing is asked of the radio for it.
//
// Sets are carried out only at the main loop's idle wait, through the same
// link and state code as the keys and under their rules:
//   F, M   a VFO (the one named, else the one in use): setSourceFrequency and
//          setSourceMode, F2's and F3's own; F within F2's range. Refused for
//          memory: a channel's contents belong to the memory file, which
//          clients never change.
//   I, X   the same for the transmit VFO, the other VFO; refused from memory.
//   V      VFO A, VFO B, or the current memory channel: Select's commands.
//   E      a memory channel: Select's commands for a channel number.
//   S      split on or off, transmitting on the other VFO; Select's split
//          command. Refused from memory, as Select leaves it alone there.
//   J, Z   the offset: Incrmt's clear for 0, else its 10 Hz steps from the
//          offset the last report holds; beyond -1280..+1270 Hz refused.
//   U      RIT or XIT on or off: Incrmt's R and T.
//   T      PgDn's toggleTransmit, when the state differs from the one asked
//          for: refused unless transmit control ("2") lets PgDn act. The
//          RECEIVE and TRANSMIT panels follow at once.
// All but T are bracketed as a key's operation is: "ai0;" before their
// commands, and the main loop sends "ai1;" on its next pass, so the radio
// reports the new state and the screen follows. While the set transmits only
// T is taken, as only PgDn is bound then.
//
// When sets are refused or wait. A set that comes while a key's handler runs
// (a menu, an entry, a sweep, a scan, a memory-file transfer, the F8 shell)
// gets the busy code at once and nothing goes to the radio. While the shell
// has the terminal the port is served by the wait for the shell's end
// (platform/command_interpreter.h): reads are answered at once with what the
// program last knew, and nothing touches the terminal or the radio. One
// that comes while the program is between passes (taking in a report,
// starting up) waits for the idle wait, kHoldLimit at most, and gets the busy
// code after that; the client's later lines wait behind it. A set that asks
// for what already is (the VFO in use, split as it stands, the mode in use,
// the transmit state) is answered at once with nothing sent.
//
// While the radio is away (from the moment the link fails, whatever was
// running then, until start-up has learnt the radio's state again) every
// read and set is answered at once with the I/O error code and nothing is
// sent; \chk_vfo, \dump_state and quit are answered as always, never held.
// A set that the failure cut short is answered with the I/O error code too,
// never as carried out. The port and its connections live through every
// restart, so a client that stays connected is answered as before once the
// radio is back.
//
// A client that keys the set (T 1) holds it keyed only while its connection
// lasts: when the connection closes (the program behind it killed
// mid-transmission), the set is put on receive at the next idle wait, as
// PgDn would, and the panels show it. Only the connection that keyed it: a
// switch in between (PgDn, a T 0 from anyone) ends that claim.
//
// After a set is carried out, every client's next requests wait until the
// radio has reported the change and the report has been taken in (kHoldLimit
// at most), so that what they read, and what the next set is judged by, is
// the state after the set.
#pragma once

#include <map>
#include <optional>

#include "platform/clock.h"
#include "platform/events.h"
#include "platform/line_clients.h"
#include "platform/line_server.h"
#include "rigctl/rigctl_protocol.h"

namespace quindle {

struct Program;
struct RigStatus;

// What is said on standard error when the port listens on `address`: the
// protocol has no access control, so beyond this computer anyone who
// reaches the port can tune the radio and key it. One line; nothing for a
// loopback address.
std::string listenWarning(const ListenAddress& address);

// How long a set waits for the idle point before it is refused as busy.
constexpr Micros kHoldLimit = 2 * kMicrosPerSecond;

// The state as the protocol reports it, from what the radio's reports and
// replies left in RigStatus: the source in use as the last information
// report has it, the other sources as their last replies, split, transmit,
// the offset, RIT, XIT and the memory channel.
rigctl::RigSnapshot remoteSnapshot(const RigStatus& rig);
// What the port offers: transmit by command as transmit control allows it,
// and the longest wait for an answer.
rigctl::Capabilities remoteCapabilities(const Program& program);

class RemoteControl : public WaitingService {
 public:
  // Serves `clients` at the waiting points of the program's event hub.
  RemoteControl(Program& program, LineClients& clients);
  ~RemoteControl() override;
  RemoteControl(const RemoteControl&) = delete;
  RemoteControl& operator=(const RemoteControl&) = delete;

  bool serve(ServiceMoment moment) override;
  void watchedDescriptors(std::vector<WatchedDescriptor>& out) const override;
  Micros nextDeadline() const override;

 private:
  LineReply answer(int client, std::string_view line, ServiceMoment moment);
  // The code a set is answered with; nothing while it waits for idle.
  std::optional<int> settle(int client, const rigctl::SetRequest& set, ServiceMoment moment);
  std::optional<int> refusal(const rigctl::SetRequest& set) const;
  bool alreadySo(const rigctl::SetRequest& set) const;
  void carryOut(int client, const rigctl::SetRequest& set);
  bool awaitingReport();
  bool radioAway() const;
  void receiveForAKeyerGone(ServiceMoment moment);

  Program& program_;
  LineClients& clients_;
  std::map<int, Micros> heldSince_;  // clients whose set waits, since when
  bool acted_ = false;
  // A set was carried out and the radio's report of it is awaited.
  bool settling_ = false;
  Micros setAt_ = 0;
  unsigned reportsAtSet_ = 0;
  bool heldForReport_ = false;  // a line waits for that report
  // The client whose T 1 keyed the set, and the switch count it left.
  std::optional<int> keyedBy_;
  unsigned switchesAtKeying_ = 0;
};

}  // namespace quindle
