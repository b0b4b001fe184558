// The system's command interpreter.
#pragma once

#include <string>

namespace quindle {

class CommandInterpreter {
 public:
  virtual ~CommandInterpreter() = default;
  // Runs `commandLine` through /bin/sh and waits for it; returns its exit
  // status, or -1 when it could not be started.
  virtual int run(const std::string& commandLine) = 0;
  // Runs an interactive shell ($SHELL, else /bin/sh) until the user leaves it.
  virtual int interactive() = 0;
};

}  // namespace quindle
