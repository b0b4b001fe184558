// The system's command interpreter.
#pragma once

#include <string>
#include <vector>

#include "platform/waiter.h"

namespace quindle {

// What the program goes on serving while it waits for a child process that
// has the terminal (the rig-control port's sockets): the descriptors to
// watch, and what serves them when one is ready. It must touch neither the
// terminal nor the serial port, which are not the program's meanwhile.
class WhileChildRuns {
 public:
  virtual ~WhileChildRuns() = default;
  virtual void watchedDescriptors(std::vector<WatchedDescriptor>& out) const = 0;
  virtual void serve() = 0;
};

class CommandInterpreter {
 public:
  virtual ~CommandInterpreter() = default;
  // Runs `commandLine` through /bin/sh and waits for it; returns its exit
  // status, or -1 when it could not be started.
  virtual int run(const std::string& commandLine) = 0;
  // Runs an interactive shell ($SHELL, else /bin/sh) until the user leaves it.
  virtual int interactive() = 0;
  // What the waits for the child serve; null for nothing.
  void serveWhileWaiting(WhileChildRuns* meanwhile) { meanwhile_ = meanwhile; }

 protected:
  WhileChildRuns* meanwhile_ = nullptr;
};

}  // namespace quindle
