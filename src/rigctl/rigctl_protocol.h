// The rig-control network protocol: the text protocol of Hamlib's rigctld,
// which logging and digital-mode programs speak through Hamlib's "NET rigctl"
// rig model (model 2). This layer only turns request lines into response
// text; it has no sockets and reaches nothing. Reads are answered from a
// snapshot of the transceiver's state; a set is described to the caller,
// who decides whether and how it is carried out and hands back its code.
//
// Requests. One request a line: a command and its arguments, separated by
// blanks. The command is a letter ("f") or a backslash and a long name
// ("\get_freq"). A first character '+', ';', '|' or ',' asks for the
// extended response form, with that character as the separator ('+': a line
// end).
//
//   f  \get_freq        frequency in hertz of the source in use
//   m  \get_mode        mode and passband
//   v  \get_vfo         VFOA, VFOB or MEM
//   t  \get_ptt         0 receive, 1 transmit
//   s  \get_split_vfo   split 0/1 and the transmit source
//   i  \get_split_freq  frequency of the transmit VFO: the other VFO while
//                       the set works from a VFO, the channel's transmit
//                       half (or the channel) from memory
//   x  \get_split_mode  mode and passband of that source
//   k  \get_split_freq_mode   both
//   j  \get_rit         the RIT/XIT offset in hertz (the set has one offset
//   z  \get_xit         for both; it stands whether RIT or XIT is on or not)
//   u  \get_func RIT|XIT   RIT or XIT on (1) or off (0)
//   e  \get_mem         the current memory channel, 0-99
//   \get_vfo_info VFO   frequency, mode, passband, split and 0 (no satellite
//                       mode) of VFOA, VFOB, MEM or currVFO
//   \get_rig_info       both VFOs, split and the set's name in one block,
//                       with the CRC-32 of the block
//   \get_lock_mode      0: mode sets are never locked out
//   \get_powerstat      1: the set answers, so it is on
//   \get_vfo_list       the sources requests may name: VFOA VFOB MEM
//   \get_modes          the set's modes and the passband of each
//   \get_mode_bandwidths MODE   the passband of MODE as Normal, Narrow and
//                       Wide (the set has one filter a mode: 0 for the others)
//   \get_clock          the set has no clock: "not implemented"
//   \chk_vfo            0: requests need not name a VFO
//   \dump_state         the set's ranges, modes, steps, filters, functions
//                       and what it is driven by
//   F  \set_freq HZ     the source in use (a VFO) to HZ
//   M  \set_mode MODE [PASSBAND]   LSB USB CW FM AM RTTY; the passband is
//                       taken (0 normal, -1 unchanged, hertz) but the set has
//                       no filter to choose, so it changes nothing
//   I  \set_split_freq HZ          the transmit VFO to HZ
//   X  \set_split_mode MODE [PASSBAND]   the transmit VFO's mode
//   K  \set_split_freq_mode HZ MODE [PASSBAND]   both
//   V  \set_vfo VFO     VFOA, VFOB, MEM or currVFO
//   S  \set_split_vfo 0|1 VFO   split off or on, transmitting on VFO
//   J  \set_rit HZ      the offset to HZ (10 Hz steps, -1280 to +1270)
//   Z  \set_xit HZ      the same offset
//   U  \set_func RIT|XIT 0|1   RIT or XIT off or on
//   E  \set_mem N       work from memory channel N (0-99)
//   T  \set_ptt 0|1|2|3 receive, or transmit
//   \set_lock_mode N    taken; mode sets stay unlocked
//   q  Q                "RPRT 0", then the connection is closed
//
// A VFO may stand before the arguments of the commands that act on a
// source, as clients in VFO mode send them whatever \chk_vfo says:
// "F VFOB 7074000", "f VFOA", "T VFOA 1". A frequency or mode read or set
// then goes to that VFO; the others take no notice of it. "V ?", "M ?",
// "U ?" and "u ?" list the VFOs, modes and functions. Commands for what the
// set lacks (levels, parameters, antennas, tones, repeater shift, tuning
// step, VFO operations, the clock) get the codes rigctld gives for them.
//
// Responses, as rigctld gives them:
//   plain read    the values, one a line: "14195000\n", "USB\n2200\n"
//   plain set     "RPRT 0\n", or "RPRT -n\n" for error n
//   extended      the long name and ':' (a set echoes its arguments), each
//                 value as "Label: value", then "RPRT n"; each part followed
//                 by the separator, the last by a line end:
//                 "get_freq:\nFrequency: 14195000\nRPRT 0\n",
//                 "set_freq: 14074000;RPRT 0\n"
//   an error      "RPRT -n\n" for a read or an unknown command; the
//                 extended form of a known command keeps its header
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "radio/mode.h"

namespace quindle::rigctl {

// Result codes, by Hamlib's numbers.
constexpr int kOk = 0;
constexpr int kInvalid = -1;         // a malformed or missing argument
constexpr int kNotImplemented = -4;  // the set has nothing to do it with
constexpr int kIoError = -6;         // the radio does not answer
constexpr int kRefused = -9;         // not allowed, or out of range
constexpr int kNotAvailable = -11;   // a command this program does not offer
constexpr int kBusy = -14;           // the program is busy with something else

// The sources, as the protocol names them.
enum class Vfo { a, b, memory, current };

// The set's two functions that the protocol switches.
enum class Function { rit, xit };

// A source's frequency and mode.
struct SourceState {
  long long frequency = 0;  // hertz; no RIT/XIT offset
  Mode mode = Mode::none;
};

// The transceiver's state as its last reports left it.
struct RigSnapshot {
  Vfo vfo = Vfo::a;  // the source in use: a, b or memory
  SourceState vfoA;
  SourceState vfoB;
  SourceState memory;          // the current channel (its receive half)
  SourceState memoryTransmit;  // its transmit half, of a split channel (90-99)
  int channel = 0;             // the current memory channel
  bool split = false;          // from a VFO: split on; from memory: a split channel
  bool transmitting = false;
  int offset = 0;  // the RIT/XIT offset in hertz
  bool ritOn = false;
  bool xitOn = false;

  // `which` as a source; current: the source in use.
  const SourceState& source(Vfo which) const;
  // The source transmitted on while split: the other VFO, or memory.
  Vfo transmitVfo() const;
  const SourceState& transmitSource() const;
};

// What the program offers beyond the state, for \dump_state.
struct Capabilities {
  bool pttByCommand = false;  // T 1 keys the set
  int timeoutMs = 0;          // the longest a request waits for its answer
  std::string server;         // who answers, for the rigctld_version line
};

// What a set asks for.
struct SetRequest {
  enum class Kind {
    frequency,          // of `vfo`
    mode,               // of `vfo`
    vfo,                // work from `vfo`
    split,              // `on`, transmitting on `vfo`
    transmit,           // `on`
    transmitFrequency,  // of the transmit VFO
    transmitMode,       // of the transmit VFO
    transmitBoth,       // frequency and mode of the transmit VFO
    offset,             // the RIT/XIT offset to `offset` hertz
    function,           // `function` `on`
    channel,            // work from memory channel `channel`
  };
  Kind kind = Kind::frequency;
  double frequency = 0;    // hertz, as given (fractions and all)
  Mode mode = Mode::none;  // never none
  Vfo vfo = Vfo::current;
  bool on = false;
  long offset = 0;
  Function function = Function::rit;
  long channel = 0;
};

enum class Command {
  none,     // a blank line: no response
  unknown,  // not offered
  lacking,  // a feature the set does not have: a fixed code
  getFrequency,
  setFrequency,
  getMode,
  setMode,
  getVfo,
  setVfo,
  getPtt,
  setPtt,
  getSplit,
  setSplit,
  getSplitFrequency,
  setSplitFrequency,
  getSplitMode,
  setSplitMode,
  setSplitFrequencyMode,
  getSplitFrequencyMode,
  getRit,
  setRit,
  getXit,
  setXit,
  getFunction,
  setFunction,
  getMemory,
  setMemory,
  getVfoInfo,
  getRigInfo,
  getLockMode,
  setLockMode,
  getPowerStatus,
  getVfoList,
  getModes,
  getModeBandwidths,
  checkVfo,
  dumpState,
  quit,
};

// One request line, parsed.
struct Request {
  Command command = Command::none;
  std::string longName;                // "set_freq"; empty for an unknown command
  std::vector<std::string> arguments;  // as given, a leading VFO included
  Vfo target = Vfo::current;           // the leading VFO
  Function function = Function::rit;   // the function u reads
  Mode mode = Mode::none;              // the mode \get_mode_bandwidths asks about
  bool listing = false;                // "?": the choices are asked for
  bool extended = false;
  char separator = '\n';
  // A set whose arguments are well formed; `code` is kOk then. Otherwise
  // the code the request is answered with (kInvalid, kNotAvailable).
  SetRequest set;
  int code = kOk;

  bool isSet() const;
};

struct Response {
  std::string text;
  bool close = false;  // the client asked to go
};

// Reads one request line (without its line end).
Request parseRequest(std::string_view line);

// Whether `request` asks about or of the radio: a well-formed read of its
// state or a set. A blank line, an unknown or malformed request, a feature
// the set lacks, a list of choices ("?"), the lock mode, \chk_vfo,
// \dump_state and quit are answered alike whether the radio answers or not.
bool needsTheRadio(const Request& request);

// The answer to `request`: a read from `state`; a well-formed set is handed
// to `carryOut`, whose code is answered.
Response respond(const Request& request, const RigSnapshot& state, const Capabilities& offered,
                 const std::function<int(const SetRequest&)>& carryOut);

// The protocol's name of a mode ("USB"; "None" for none) and the passband
// in hertz the set has in it.
std::string protocolModeName(Mode mode);
int passband(Mode mode);
std::string vfoName(Vfo vfo);

// The \dump_state block: protocol version 1, the set's receive range (the
// frequencies the program tunes), its transmit bands, modes, tuning step,
// filters and the RIT/XIT limits, the functions it reads and sets, then the
// key=value lines a model-2 client reads up to "done".
std::string dumpStateText(const Capabilities& offered);

// The passband block of \get_modes: "Bandwidths:" and a line a mode.
std::string bandwidthsText();

// The \get_rig_info block, its CRC line included.
std::string rigInfoText(const RigSnapshot& state);

}  // namespace quindle::rigctl
