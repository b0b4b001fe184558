// The system's command interpreter, run as a child process that the program
// waits for. Like system(): while the child runs the program ignores SIGINT
// and SIGQUIT (a Ctrl-C typed in the child's terminal is the child's), and
// the child starts with their default actions. Leaving and re-entering the
// full-screen terminal is the caller's job.
#pragma once

#include <string>

#include "platform/command_interpreter.h"

namespace quindle {

class PosixCommandInterpreter : public CommandInterpreter {
 public:
  // /bin/sh -c commandLine.
  int run(const std::string& commandLine) override;
  // $SHELL when it is set and not empty, else /bin/sh; a $SHELL that cannot
  // be started falls back to /bin/sh so the user still gets a shell.
  int interactive() override;
};

// Starts `argv` (argv[0] is looked up on PATH when it has no slash) and waits
// for it. Returns its exit status, 128 + the signal number when a signal ended
// it, or -1 when it could not be started.
int runAndWait(const char* const argv[]);

}  // namespace quindle
