/*
 * Scripts a whole run and then reads its traces: the constructor puts the files and the first key
 * in place, later calls queue keys and actions, and runUntil plays them against the simulated
 * radio.
 */
#include "kit/operator_session.h"

#include <gtest/gtest.h>

#include "core/startup.h"
#include "link/commands.h"
#include "program/program.h"

namespace quindle::testkit {

OperatorSession::OperatorSession(const sim::RadioState& start, const std::string& memoryFile)
    : w(start), program(w.program) {
  w.writeFiles(memoryFile);
  w.world.keyboard.type(keys::character(' '), kMicrosPerSecond);  // the start-up prompt
}

void OperatorSession::runUntil(Micros end) {
  w.world.waiter.setTimeLimit(end);
  // WorldStalled is the expected end; a program that returns by itself fails the test. An event at
  // exactly `end` is still delivered.
  EXPECT_THROW(runProgram(program), WorldStalled);
}

std::vector<std::string> OperatorSession::operationCommands(bool withConfirmations) const {
  const std::vector<std::string> heard = w.heard();
  // The search runs backwards, so earlier operations are passed over; without an "ai0;" this index
  // leaves the result empty.
  std::size_t first = heard.size();
  for (std::size_t i = heard.size(); i-- > 0;) {
    if (heard[i] == "ai0;") {
      first = i + 1;
      break;
    }
  }
  std::vector<std::string> commands;
  for (std::size_t i = first; i < heard.size() && heard[i] != "ai1;"; ++i) {
    if (withConfirmations || heard[i] != commands::identify().command) commands.push_back(heard[i]);
  }
  return commands;
}

std::string OperatorSession::row(int r, int first, int last) {
  return cellsText(w.world.shownPage(), r, first, last);
}

bool OperatorSession::panelHighlighted(int row) {
  const Page& page = w.world.shownPage();
  const Cell& label = page[cellIndex(row, 8)];
  const ColourSettings& colours = program.screen.colours;
  return label.foreground == colours.accentForeground &&
         label.background == colours.accentBackground;
}

}  // namespace quindle::testkit
