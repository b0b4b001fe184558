// How the tests start the programs of this build. A build for another
// machine (an ARM board) runs them here through an emulator: its command
// words, QUINDLE_PROGRAM_LAUNCHER, come before the path of a program in the
// build directory. A build for this machine has none, and the path alone
// starts the program; so does it for a program of this machine (prlimit, sh)
// in either build.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace quindle::testkit {

// The words that start the program at `path`: the launcher's, then `path`,
// for a program of the build directory; `path` alone for any other.
std::vector<std::string> programCommand(const std::string& path);

// The same as one line for sh, each word quoted.
std::string programShellCommand(const std::string& path);

// The name of the program process `pid` runs, `kernelName` being the one
// /proc/PID/stat gives. The kernel knows a program started through the
// launcher by the launcher's name; its own is that of the file after the
// launcher's words on the process's command line.
std::string programName(pid_t pid, const std::string& kernelName);

// `word` quoted for sh so that it comes out as exactly that word.
std::string shellQuote(const std::string& word);

}  // namespace quindle::testkit
