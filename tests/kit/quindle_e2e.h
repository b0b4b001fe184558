// End-to-end runs: the real ts440sim on a pseudo-terminal, and the real
// quindle in tmux (80 x 25) against it, in a scratch working directory.
#pragma once

#include <sys/types.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kit/scratch_directory.h"
#include "kit/tmux_session.h"

namespace quindle::testkit {

// ts440sim started with "--dir `directory`" and `arguments`. It counts as
// started once it has printed its slave path (COM1 is linked by then).
class SimulatorProcess {
 public:
  SimulatorProcess(const std::string& binary, const std::string& directory,
                   const std::vector<std::string>& arguments = {});
  ~SimulatorProcess();  // stop()
  SimulatorProcess(const SimulatorProcess&) = delete;
  SimulatorProcess& operator=(const SimulatorProcess&) = delete;

  bool started() const { return started_; }
  const std::string& slavePath() const { return slavePath_; }
  // What it wrote on standard error when it did not start.
  const std::string& errorText() const { return errorText_; }
  bool running();
  // The operator turns the VFO A knob up by 1 kHz (SIGUSR1).
  bool turnKnob();
  // Sends SIGTERM, waits up to five seconds (then SIGKILL) and returns the
  // exit status, 128 + the signal for a signal, or -1 when it was not running.
  int stop();

 private:
  pid_t pid_ = -1;
  bool started_ = false;
  int status_ = -1;
  std::string slavePath_;
  std::string errorText_;
};

struct QuindleE2eOptions {
  std::string binaryDirectory;  // where quindle and ts440sim were built
  std::string sourceDirectory;  // for sim/samples
  // quindle.def and the memory file DEMO.MRY; empty takes the samples.
  std::string configuration;
  std::string memoryFile;
  // The simulator's memories are loaded from DEMO.MRY, so radio and file agree.
  bool preloadMemories = true;
  std::vector<std::string> simulatorArguments;
  // Added to the program's environment.
  std::map<std::string, std::string> environment;
  // The program's command-line arguments ("--listen", "127.0.0.1:4532").
  std::vector<std::string> programArguments;
  // Words put before the program's path: a program that starts it
  // ("prlimit", "--fsize=1000", "--").
  std::vector<std::string> programPrefix;
  // A shell command the pane runs before the program (a reader of a FIFO
  // started in the background); empty for none.
  std::string beforeProgram;
  // A file (a terminal, say) the program's standard input is redirected
  // from; empty keeps the pane's terminal.
  std::string standardInput;
  // The program runs as a child of the pane's shell, which outlives it by a
  // few seconds outside the working directory, as when it is started from a
  // login shell; otherwise the program is the pane's process, and the
  // terminal's hangup when it ends takes its children with it.
  bool startedFromShell = false;
  // A shell command the pane runs once the program has ended ($? is the
  // program's exit status), its output left on the screen for a few seconds;
  // empty for none. The pane's shell then outlives Ctrl-C and Ctrl-\ typed
  // at the program, as the operator's interactive shell does.
  std::string afterProgram;
};

// A process alive now (not a zombie) and its name.
struct LiveProcess {
  pid_t pid;
  std::string name;
};
// The live processes whose working directory is `directory`: the program
// and whatever it started there.
std::vector<LiveProcess> processesWorkingIn(const std::string& directory);

class QuindleE2e {
 public:
  explicit QuindleE2e(const QuindleE2eOptions& options);
  ~QuindleE2e();  // ends quindle (with its tmux server), then the simulator
  QuindleE2e(const QuindleE2e&) = delete;
  QuindleE2e& operator=(const QuindleE2e&) = delete;

  // Both the simulator and the tmux session are up; otherwise failure() says
  // what went wrong.
  bool started() const;
  const std::string& failure() const { return failure_; }

  const ScratchDirectory& directory() const { return work_; }
  SimulatorProcess& simulator() { return *simulator_; }
  // Stops the simulator and starts it again as it was started, with
  // `arguments` added (a radio set otherwise meanwhile), on a new
  // pseudo-terminal that the same COM1 leads to, as a radio switched off and
  // on again behind an adapter that was replugged. False when it did not
  // start, with failure() saying why.
  bool restartSimulator(const std::vector<std::string>& arguments = {});
  TmuxSession& session() { return *session_; }

  // The quindle process, or -1 when it is not running.
  pid_t programPid() const;
  // Polls until the quindle process has gone; false after `timeoutMs`.
  bool waitForProgramEnd(int timeoutMs) const;

  void sendKeys(const std::string& keyName) { session_->sendKeys(keyName); }
  void typeText(const std::string& text) { session_->typeText(text); }
  std::vector<std::string> screen() const { return session_->screen(); }
  std::string screenText() const { return session_->screenText(); }
  bool waitForText(const std::string& text, int timeoutMs) const {
    return session_->waitForText(text, timeoutMs);
  }

  // The simulator's log of the commands it heard, one a line: seconds since
  // it started, the command, and "(not understood)" for one it did not know
  // or "(refused: busy)" for one it refused with --busy.
  std::string simulatorLog() const;
  // Polls the log until `command` (exactly as heard, with its ";"; control
  // characters written as \xHH) is in it.
  bool waitForCommand(const std::string& command, int timeoutMs) const;

 private:
  ScratchDirectory work_;      // quindle's working directory
  ScratchDirectory simFiles_;  // the simulator's log, out of quindle's way
  std::unique_ptr<SimulatorProcess> simulator_;
  std::string simulatorBinary_;
  std::vector<std::string> simulatorArguments_;
  std::unique_ptr<TmuxSession> session_;
  std::string failure_;
};

}  // namespace quindle::testkit
