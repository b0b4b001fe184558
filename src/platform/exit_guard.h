// Undo steps for every way out of the program.
//
// Each set-up step that changes something outside the program (the terminal's
// modes, the serial port's settings, a lock) registers its own undo here right
// after it succeeds and removes it when it undoes the change itself. On a
// normal end, on the signals that ask a terminal program to end (SIGINT and
// SIGQUIT, which the terminal raises for Ctrl-C and Ctrl-\, SIGTERM, SIGHUP)
// and on a crash signal (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) the
// registered undos run, newest first.
// Undos run from a signal handler, so they must do little: restore saved
// settings with calls such as tcsetattr and write. While the command
// interpreter's child runs, SIGTERM and SIGHUP are held back and passed on to
// the child; once it has gone they are raised, and end the program here.
// SIGINT and SIGQUIT are ignored meanwhile: the terminal gives Ctrl-C and
// Ctrl-\ to the child, which has the keyboard then.
//
// Before the undos, one farewell step runs: the serial port's last words to
// the radio ("ai0;" and "rx;"), so that a program ended by a signal (a closed
// SSH session, Ctrl-C, a kill) never leaves the transmitter keyed, and says
// so before the terminal is given back. The farewell must not block: it
// writes without waiting and gives up after a bounded time.
#pragma once

namespace quindle {

using UndoFunction = void (*)(void* context);

// Returns a token for dropUndo, or -1 when the table is full.
int registerUndo(UndoFunction undo, void* context);
void dropUndo(int token);
// The farewell step; one at a time, a later one replaces the earlier.
// clearFarewell forgets it if it is still the one registered for `context`.
void setFarewell(UndoFunction farewell, void* context);
void clearFarewell(void* context);
// Runs the farewell, then every registered undo once, newest first, and
// forgets them all.
void runUndos();
// Installs the signal handlers: termination signals run the undos and end the
// process with the signal's status; crash signals run them and re-raise.
void installExitSignalHandlers();

}  // namespace quindle
