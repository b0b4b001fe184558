// Undo steps for every way out of the program, and for a stop.
//
// Each set-up step that changes something outside the program (the terminal's
// modes, the serial port's settings, a lock) registers its own undo here right
// after it succeeds and removes it when it undoes the change itself. On a
// normal end, on every signal whose default would end the program and on a
// crash signal the registered undos run, newest first:
//  - the signals that end the program as SIGTERM does: SIGINT and SIGQUIT,
//    which the terminal raises for Ctrl-C and Ctrl-\, SIGTERM, SIGHUP, SIGUSR1,
//    SIGUSR2, SIGALRM, SIGXCPU, SIGVTALRM, SIGPROF, SIGSTKFLT, SIGIO, SIGPWR
//    and the real-time signals; the program then ends with the signal's own
//    status, as a death by it;
//  - the crash signals SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS and
//    SIGTRAP, raised again once the undos have run.
// SIGPIPE and SIGXFSZ are ignored: a write to a pipe nobody reads or beyond
// the file-size limit fails (EPIPE, EFBIG) and is reported as the failed
// write it is, where it happens.
// Undos run from a signal handler, so they must do little: restore saved
// settings with calls such as tcsetattr and write. While one runs, the other
// ending signals wait, so that a second signal (a closing SSH session sends
// more than one) cannot cut the farewell short. While the command
// interpreter's child runs, the ending signals other than SIGINT and SIGQUIT
// are held back and passed on to the child; once it has gone they are
// raised, and end the program here. SIGINT and SIGQUIT are ignored meanwhile:
// the terminal gives Ctrl-C and Ctrl-\ to the child, which has the keyboard
// then.
//
// Before the undos, one farewell step runs: the serial port's last words to
// the radio ("ai0;" and "rx;"), so that a program ended by a signal (a closed
// SSH session, Ctrl-C, a kill) never leaves the transmitter keyed, and says
// so before the terminal is given back. The farewell must not block: it
// writes without waiting and gives up after a bounded time.
//
// Ctrl-Z (SIGTSTP) stops the program on receive: the farewell step runs for
// the stop (the port's stop words, "rx;"), the stop steps give the terminal
// back, the program stops, and once it is continued the stop steps take the
// terminal again (the program repaints in full). A program in its session
// leader's process group (started without job control, as by
// `tmux new-session 'quindle'`) could never be continued, and the system
// would not stop it: Ctrl-Z changes nothing there.
#pragma once

#include <vector>

namespace quindle {

using UndoFunction = void (*)(void* context);
// `signal` is the one that ends or stops the program; 0 when the undos run
// otherwise.
using FarewellFunction = void (*)(void* context, int signal);

// Returns a token for dropUndo, or -1 when the table is full.
int registerUndo(UndoFunction undo, void* context);
void dropUndo(int token);
// The farewell step; one at a time, a later one replaces the earlier.
// clearFarewell forgets it if it is still the one registered for `context`.
void setFarewell(FarewellFunction farewell, void* context);
void clearFarewell(void* context);
// The steps around a stop: `leave` before the program stops, `retake` once
// it continues; one pair at a time, as the farewell.
void setStopSteps(UndoFunction leave, UndoFunction retake, void* context);
void clearStopSteps(void* context);
// Runs the farewell, then every registered undo once, newest first, and
// forgets them all.
void runUndos(int signal = 0);
// Installs the signal handlers described above.
void installExitSignalHandlers();

// The signals that end the program as SIGTERM does, SIGINT and SIGQUIT
// among them.
const std::vector<int>& endingSignals();
// Whether `signal` stops the program instead of ending it.
bool isStopSignal(int signal);
// "SIGTERM" for the signals named above; null for any other (a real-time
// signal). Safe to call from a signal handler.
const char* signalName(int signal);

}  // namespace quindle
