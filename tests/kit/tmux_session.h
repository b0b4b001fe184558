// Runs a program in a detached tmux session of 80 x 25 on a private tmux
// server, types keys into it and reads its screen back as a person sees it.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace quindle::testkit {

class TmuxSession {
 public:
  // Starts `command` (a shell command line) in `directory`, with `environment`
  // added to tmux's own. The pane stays after the program ends so that its
  // last screen can still be read.
  TmuxSession(const std::string& command, const std::string& directory,
              const std::map<std::string, std::string>& environment = {});
  ~TmuxSession();  // kills the session and its server
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  bool started() const { return started_; }
  // Keys by tmux name: "F1", "Up", "PPage", "NPage", "Home", "Escape", "Enter".
  void sendKeys(const std::string& keyName);
  // Literal text.
  void typeText(const std::string& text);
  // The window made `rows` x `columns`, as an operator dragging its edge;
  // the program in it sees the resize.
  void resize(int rows, int columns);
  // The 25 rows of the pane, UTF-8.
  std::vector<std::string> screen() const;
  std::string screenText() const;  // the rows joined with line feeds
  // Polls the screen until `text` appears; false after `timeoutMs`.
  bool waitForText(const std::string& text, int timeoutMs) const;
  // Whether the program in the pane has ended, and its exit status (-1 when
  // tmux did not learn it, which happens now and then).
  bool exited() const;
  int exitStatus() const;
  bool waitForExit(int timeoutMs) const;

 private:
  std::string tmux(const std::string& arguments) const;
  std::string socket_;
  std::string session_;
  bool started_ = false;
};

// Whether tmux can be run here; end-to-end tests skip without it.
bool tmuxAvailable();

}  // namespace quindle::testkit
