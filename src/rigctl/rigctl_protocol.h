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
//   j  \get_rit         RIT offset in hertz (0 while RIT is off)
//   z  \get_xit         XIT offset in hertz (0 while XIT is off)
//   \get_powerstat      1: the set answers, so it is on
//   \chk_vfo            0: requests name no VFO
//   \dump_state         the set's ranges, modes, steps and filters
//   F  \set_freq HZ     the source in use (a VFO) to HZ
//   M  \set_mode MODE [PASSBAND]   LSB USB CW FM AM RTTY; the passband is
//                       taken (0 normal, -1 unchanged, hertz) but the set has
//                       no filter to choose, so it changes nothing
//   V  \set_vfo VFO     VFOA, VFOB, MEM or currVFO
//   S  \set_split_vfo 0|1 VFO   split off or on, transmitting on VFO
//   T  \set_ptt 0|1|2|3 receive, or transmit
//   q  Q                "RPRT 0", then the connection is closed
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

namespace quindle::rigctl {

// Result codes, by Hamlib's numbers.
constexpr int kOk = 0;
constexpr int kInvalid = -1;        // a malformed or missing argument
constexpr int kRefused = -9;        // not allowed, or out of range
constexpr int kNotAvailable = -11;  // a command this program does not offer
constexpr int kBusy = -14;          // the program is busy with something else

// The sources, as the protocol names them.
enum class Vfo { a, b, memory, current };

// The transceiver's state as its last reports left it.
struct RigSnapshot {
  long long frequency = 0;  // hertz, of the source in use; no RIT/XIT offset
  int mode = 0;             // mode digit: 0 none, 1 LSB, 2 USB, 3 CW, 4 FM, 5 AM, 6 FSK
  Vfo vfo = Vfo::a;         // the source in use: a, b or memory
  bool split = false;
  Vfo transmitVfo = Vfo::a;
  bool transmitting = false;
  int offset = 0;  // the RIT/XIT offset in hertz
  bool ritOn = false;
  bool xitOn = false;
};

// What a set asks for.
struct SetRequest {
  enum class Kind { frequency, mode, vfo, split, transmit };
  Kind kind = Kind::frequency;
  double frequency = 0;  // hertz, as given (fractions and all)
  int mode = 0;          // mode digit 1-6
  Vfo vfo = Vfo::a;      // the VFO to work from, or split's transmit VFO
  bool on = false;       // split on; transmit
};

enum class Command {
  none,     // a blank line: no response
  unknown,  // not offered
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
  getRit,
  getXit,
  getPowerStatus,
  checkVfo,
  dumpState,
  quit,
};

// One request line, parsed.
struct Request {
  Command command = Command::none;
  std::string longName;  // "set_freq"; empty for an unknown command
  std::vector<std::string> arguments;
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

// The answer to `request`: a read from `state`; a well-formed set is handed
// to `carryOut`, whose code is answered.
Response respond(const Request& request, const RigSnapshot& state,
                 const std::function<int(const SetRequest&)>& carryOut);

// The protocol's name of a mode digit ("USB"; "None" for 0) and the
// passband in hertz the set has in it.
std::string modeName(int modeDigit);
int passband(int modeDigit);
std::string vfoName(Vfo vfo);

// The \dump_state block: protocol version 1, the set's receive range (the
// frequencies the program tunes), its transmit bands, modes, tuning step,
// filters and the RIT/XIT limits, then the key=value lines a model-2 client
// reads up to "done".
std::string dumpStateText();

}  // namespace quindle::rigctl
