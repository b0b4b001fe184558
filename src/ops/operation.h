// The frame every operation that asks the operator a question runs in.
//
// Principles of operation
//
// An operation is a key handler of the main loop: a free function that takes
// the Program, runs to its end and returns what the loop does next
// (program/next.h). One that asks questions runs
//
//   beginMenuOperation   automatic information off, the one-second clock
//                        update on, key bindings 1-21 off, the menu window
//   ask (any number)     a question's menu or prompt, then its answer
//   the action           commands to the radio, changes to the memory table
//   finishOperation      the clock update off, the idle menu window back,
//                        "ai1;" due again, the soft-key line redrawn
//
// Leaving on a failed exchange. Every step that talks to the radio returns
// its outcome, [[nodiscard]]: RigLink::exchange gives the reply or nothing,
// and a helper of an operation that exchanges gives a bool. On nothing or
// false the operation returns Next::restart at once, leaving the rest undone
// and waiting for nothing more; the link stays failed, so no later exchange
// can run and nothing more is sent, and the program's stage loop shows the
// communication-error box once the operation is back (core/link_failure.h).
// An operation that runs to its end returns stayUnlessLinkFailed: a command
// the port would not take fails the link too. Nothing is thrown; no flag
// needs testing between the steps. The one way out through the stack is a
// terminal that goes away: the waiting point throws TerminalClosed, which
// unwinds the operation and is caught at the top, where the program ends.
//
// Calls
//
//   beginMenuOperation(program)   the start of every menu operation
//   stopAutomaticInformation(p)   its "ai0;", which the sweeps and F8 send too
//   ask(program, question)        draws a menu or prompt, reads its answer
//   finishOperation(program)      the common end
//   stayUnlessLinkFailed(program) what the main loop does after it
#pragma once

#include <optional>
#include <string>

#include "menu/menu.h"
#include "program/next.h"

namespace quindle {

struct Program;

// One question of an operation: a pop-up menu from the table with its
// prompt, or a prompt alone on the row below the last one.
struct Question {
  MenuStyle style = MenuStyle::popUp;
  MenuId menu = MenuId::sourceSelection;  // the pop-up style's menu
  std::string hotKeys;
  std::string label;
  int fieldWidth = 1;
  EntryKind kind = EntryKind::hotKey;
  bool suffixForbidden = false;  // a channel may not carry T or R
  // The prompt style's choices for row 25 and F1, F2, ...; none leaves row
  // 25 blank and the function keys typing nothing.
  std::span<const MenuItem> choices = {};
};

// Automatic information off ("ai0;"), the one-second clock tick on, key
// bindings 1-21 off (F1-F10 then type their soft-key texts; bindings 22-25
// keep their state), accent colours, and the menu window made current and,
// in the normal display mode, framed. False, with nothing more done, when
// the port would not take "ai0;" and the link failed.
[[nodiscard]] bool beginMenuOperation(Program& program);

// "ai0;" to the radio, as every operation begins. False when the port would
// not take it and the link failed: the operation leaves before it does or
// asks anything, and the error box follows.
[[nodiscard]] bool stopAutomaticInformation(Program& program);

// The part of beginMenuOperation that keyboard tuning runs too: the
// one-second clock tick on and key bindings 1-21 off.
void startClockAndSuspendKeys(Program& program);

// Puts the question into the menu request, draws it and reads the answer;
// returns it in upper case (empty for Enter alone). A frequency step's
// count is in program.menu.stepCount then.
std::string ask(Program& program, const Question& question);

// The answer of a question that takes a hot key or a memory channel: the
// hot key ("A", "Q"), or the channel's slot; neither for Enter alone or Esc.
struct KeyOrSlot {
  std::string key;
  std::optional<MemorySlot> slot;
  bool none() const { return key.empty() && !slot; }
};
KeyOrSlot askKeyOrChannel(Program& program, const Question& question);
// The frequency a frequency question's answer names; none for Enter alone
// or Esc.
std::optional<Hertz> askFrequency(Program& program, const Question& question);

// Normal colours, the cursor hidden at 1,1, the clock tick stopped, the idle
// menu window back (normal display mode), "ai1;" due again, and the soft-key
// line redrawn.
void finishOperation(Program& program);

// Another pass of the main loop, or a restart when the link failed on the
// way.
Next stayUnlessLinkFailed(const Program& program);

}  // namespace quindle
