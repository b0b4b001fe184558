// The system's command interpreter, run as a child process that the program
// waits for. Like system(): while the child runs the program ignores SIGINT
// and SIGQUIT (a Ctrl-C typed in the child's terminal is the child's), and
// the child starts with their default actions (SIGPIPE's and SIGXFSZ's too,
// which the program itself ignores). Leaving and re-entering the
// full-screen terminal is the caller's job.
//
// The child runs in a process group of its own, made the foreground job of
// the program's terminal (when the program is the terminal's foreground job)
// and given back when it ends; a child stopped with Ctrl-Z stops the program
// too. A signal that would end the program (SIGTERM, SIGHUP, SIGUSR1,
// SIGALRM and the others the exit guard names, but SIGINT and SIGQUIT) that
// comes while the child runs is passed on to
// the child's process group (and to a job it runs in the foreground); the
// child has about a second to end before the group is killed, and then the
// program takes the signal itself, so the exit guard puts the terminal back
// and ends the program. A program that ignores the signal is not ended by it.
//
// While it waits for the child the program serves what it was given to serve
// meanwhile (serveWhileWaiting): once as the child starts and whenever one of
// its descriptors is ready, in the same poll() that waits for the child's
// signals.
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
// it, or -1 when it could not be started. A termination signal passed on to
// the child is raised in the program before this returns. `meanwhile`, when
// not null, is served while the child runs.
int runAndWait(const char* const argv[], WhileChildRuns* meanwhile = nullptr);

}  // namespace quindle
