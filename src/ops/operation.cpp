/*
 * Brackets a menu operation: the entry step silences the radio's automatic reports, starts the
 * clock and turns key bindings off, and the closing step stops the clock and restores the idle
 * screen. In between, questions pass through the one menu request held by the program, which
 * carries both the question's settings and the parsed answer. An answer must therefore be taken
 * out before the next question is asked.
 */
#include "ops/operation.h"

#include "menu/entry.h"
#include "platform/decimal_text.h"
#include "program/program.h"
#include "views/layout.h"
#include "views/screen_frame.h"
#include "views/title_picture.h"

namespace quindle {
namespace {

// F1-F10, the cursor keys, PgUp, PgDn, Esc and the grey cursor keys.
constexpr int kLastKeyTurnedOff = key_numbers::kGreyDown;

}  // namespace

bool beginMenuOperation(Program& program) {
  Screen& screen = program.screen;
  // Leaving here comes before the timer, keys and screen are touched, so a caller that gets false
  // has nothing to undo.
  if (!stopAutomaticInformation(program)) return false;
  program.core.autoInfoOn = false;
  startClockAndSuspendKeys(program);
  screen.reverseHighlight = false;
  useAccentColours(screen);
  screen.window = kMenuWindow;
  if (normalDisplay(screen)) drawWindowFrame(screen);
  return true;
}

bool stopAutomaticInformation(Program& program) {
  return program.link.send(commands::autoInformation(false)) || !program.link.failed();
}

void startClockAndSuspendKeys(Program& program) {
  // The callback holds a reference to the program, which must outlive the timer; finishOperation
  // stops it.
  program.events.startTimer(1, [&program] { refreshClock(program); });
  for (int key = kFirstKeyNumber; key <= kLastKeyTurnedOff; ++key) {
    program.events.setKeyState(key, BindingState::off);
  }
}

std::string ask(Program& program, const Question& question) {
  MenuRequest& request = program.menu;
  request.menuStyle = question.style;
  request.selectedMenu = question.menu;
  request.menuHotKeys = question.hotKeys;
  request.promptLabel = question.label;
  request.fieldWidth = static_cast<std::int16_t>(question.fieldWidth);
  request.promptChoices = question.choices;
  drawMenu(program.screen, program.events, request);
  request.entryKind = question.kind;
  request.trSuffixForbidden = question.suffixForbidden;
  std::string answer = readEntry(program.screen, program.events, program.platform.console, request,
                                 twoDigits(program.rig.memoryChannel));
  // The request outlives this question, so the ban is lifted here lest it carry over to a later
  // entry.
  request.trSuffixForbidden = false;
  return answer;
}

KeyOrSlot askKeyOrChannel(Program& program, const Question& question) {
  std::string answer = ask(program, question);
  const std::optional<MemorySlot> slot = program.menu.entrySlot;
  // A slot wins over the text: if 45 is read as a channel, key comes back empty and only slot is
  // set.
  if (slot) answer.clear();
  return KeyOrSlot{answer, slot};
}

std::optional<Hertz> askFrequency(Program& program, const Question& question) {
  (void)ask(program, question);
  return program.menu.entryFrequency;
}

void finishOperation(Program& program) {
  Screen& screen = program.screen;
  screen.reverseHighlight = false;
  useNormalColours(screen);
  layout::moveToRest(screen);
  program.events.stopTimer();
  if (normalDisplay(screen)) restoreIdleMenuWindow(screen);
  program.core.autoInfoOn = false;
  drawSoftKeyLine(screen);
}

Next stayUnlessLinkFailed(const Program& program) {
  return program.link.failed() ? Next::restart : Next::stay;
}

}  // namespace quindle
