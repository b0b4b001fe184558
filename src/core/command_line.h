// The command line, and what is settled before the program touches anything.
//
// quindle takes no arguments beyond --listen, --trace, --reconnect, --check,
// --help and --version: everything it needs comes from quindle.def in the
// working directory. --listen [ADDRESS:]PORT opens the rig-control port
// (ops/remote_control.h); without it nothing listens. --trace FILE writes
// what goes over the serial line to FILE (platform/serial_trace.h); without
// it nothing is written. --reconnect is for a station that runs with nobody
// at the keyboard: the communication-error box tries the radio again by
// itself, and start-up does not wait at its key prompt (core/link_failure.h).
// --check, alone, is the first contact with the set on the command line
// (core/first_contact.h): it needs no terminal, so output to a file or a pipe
// is fine.
// Help, the version, a bad command line and a standard input or output that
// is not a terminal are all answered before the terminal is set up, the serial port opened or
// any file read, so that `quindle --help > file` or a run from a script
// changes nothing.
//
// The options are read in order and the first one that decides the answer
// wins: `quindle --bogus --help` is a usage error. --help and --version end
// the command line: a word after them is a usage error too. A usage error
// is two lines on standard error, what was wrong and a pointer to --help,
// and exit status 2.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/line_server.h"

namespace quindle {

// Exit statuses of a run that ends before it starts.
constexpr int kExitHelp = 0;
constexpr int kExitNotATerminal = 1;
constexpr int kExitUsage = 2;

// What the program says and the status it ends with instead of running.
struct EarlyExit {
  int status = 0;
  std::string standardOutput;
  std::string standardError;
};

// The usage text of --help.
std::string quindleUsage();
// "quindle <version>" and a line end.
std::string quindleVersionText();

// What the command line asks of a run.
struct RunOptions {
  std::optional<ListenAddress> listen;  // --listen: the rig-control port
  std::optional<std::string> trace;     // --trace: the file the line is traced to
  bool reconnect = false;               // --reconnect: recover without a key
  bool check = false;                   // --check: the first-contact check instead of the program
};

// `arguments` are the command line without the program's name. Nothing
// when the program should go on to run (with `options`, when given, filled
// in); otherwise what to print and the status to end with.
std::optional<EarlyExit> settleCommandLine(const std::vector<std::string>& arguments,
                                           bool inputIsTerminal, bool outputIsTerminal,
                                           RunOptions* options = nullptr);

}  // namespace quindle
