// The main event loop and its own key handlers.
//
// Principles of operation
//
// Every key handler returns what the loop does next (program/next.h): stay
// for another pass, restart (the shell ended, or the link failed: the error
// box follows once the loop is left), or end (Quit). The binding
// carries the answer to the loop; several handlers may run in one pass, and
// the one that leads furthest out wins.
//
// A pass, in order:
//
//   a stop        the program was stopped (Ctrl-Z) since the last pass, and
//                 the port put the set on receive meanwhile: the panels show
//                 it receiving
//   the keys      the bindings renewed, a press remembered since the last
//                 pass runs its handler now (while the radio transmits only
//                 PgDn's)
//   the screen    the clock; the memory file's name when it changed
//   "ai1;"        when automatic information is due again
//   the wait      for a key, a report from the radio or the clock's next
//                 change, unless a handler asked to leave
//   a silent radio  with --reconnect, asked "if;" once it has been heard
//                 nothing from for 10 s (the wait ends then at the latest):
//                 one switched off fails the link as any exchange does, and
//                 an answer that differs from the last report is taken in
//                 as one
//   Quit          leaves here, before anything more is taken
//   the events    the keyboard polled once (a digit presses its function
//                 key, 0 standing for F10; any other key no binding took is
//                 dropped); a report the radio sent runs onInformationReply
//   a restart     leaves here, also when the link failed outside a handler
//                 (the loop's own "ai1;", or a set of the rig-control port
//                 carried out at the wait); a link that failed leaves at
//                 once, after the handler or the wait it failed in, with the
//                 keys as they were, so that the error box comes next
//
// start() draws the main screen, defines keys 15-25 and takes the events
// once, as the first pass does before its keys.
#pragma once

#include <memory>
#include <string>

#include "program/next.h"

namespace quindle {

struct Program;

class MainLoop {
 public:
  explicit MainLoop(Program& program) : program_(program) {}
  MainLoop(const MainLoop&) = delete;
  MainLoop& operator=(const MainLoop&) = delete;

  // The main screen drawn anew and the events taken: the loop of one run
  // begins. Next::restart when the link failed meanwhile.
  Next start();
  // One pass; stay for another.
  Next pass();

 private:
  Next takeEvents();
  void takeStops();
  void renewBindings();
  // One round of the renewal; true when a handler run in it left one of the
  // keys it renewed off.
  bool renewRound();

  Program& program_;
  // What the handlers run since the pass began asked for. Shared with the
  // bindings, which stay bound after the loop.
  std::shared_ptr<Next> asked_ = std::make_shared<Next>(Next::stay);
  // The memory file name last written on row 10; empty at the start of a run.
  std::string shownMemoryFileName_;
  // How many times the port had put the set on receive for a stop.
  unsigned stopsSeen_ = 0;
};

// F8: hands the terminal to the shell program; restart afterwards.
Next shellOut(Program& program);
// F9: switches between the normal and the full-list display mode.
Next toggleDisplay(Program& program);
// F10: end.
Next quitProgram(Program& program);

}  // namespace quindle
