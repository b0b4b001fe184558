// Select (F1) against the simulated transceiver: the commands each choice
// sends, and the memory list's highlight.
#include <gtest/gtest.h>

#include "kit/operator_session.h"
#include "kit/session_keys.h"
#include "program/program.h"

namespace quindle {
namespace {

// Every row gets a fresh session, so a command sent or a function changed by one choice cannot
// leak into the next. An empty list in sent is a real expectation: Enter alone, Quit and Esc must
// leave the radio untouched, and so must S from memory, where split is left alone.
TEST(SelectSourceTest, EachChoiceSendsItsCommands) {
  struct Case {
    const char* what;
    int function;
    // S sends the opposite of this, so a start with split on expects sp0; and one with split off
    // expects sp1;.
    bool split;
    int channel;
    const char* typed;
    Commands sent;
    int functionAfter;  // the radio's, once the commands arrived
  };
  const Case cases[] = {
      {"VFO A", 1, false, 0, "A", {"fn0;"}, 0},
      {"VFO B", 0, false, 0, "B", {"fn1;"}, 1},
      {"split on", 0, false, 0, "S", {"sp1;"}, 0},
      {"split off", 1, true, 0, "S", {"sp0;"}, 1},
      {"split from memory", 2, false, 1, "S", {}, 2},
      {"channel 7", 0, false, 0, "7\r", {"MC007;", "fn2;"}, 2},
      {"channel 95", 0, false, 0, "95\r", {"MC095;", "fn2;"}, 2},
      {"the current channel", 0, false, 12, "M\r", {"MC012;", "fn2;"}, 2},
      {"Enter alone", 0, false, 0, "\r", {}, 0},
      {"Quit", 0, false, 0, "Q", {}, 0},
      {"Esc closes it as Quit does", 0, false, 0, "\x1b", {}, 0},
      {"Esc after digits", 0, false, 0, "1\x1b", {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sim::RadioState start = sim::defaultStartState();
    start.function = c.function;
    start.split = c.split;
    start.channel = c.channel;
    OperatorSession s(start);
    s.function(kAtMainScreen, 1);
    // Typed a tenth of a second after F1, so that the keys answer the source menu.
    s.type(kAtMainScreen + kSecond / 10, c.typed);
    s.runUntil(5 * kSecond);
    EXPECT_EQ(s.operationCommands(), c.sent);
    EXPECT_EQ(s.w.radio.state().function, c.functionAfter);
    EXPECT_EQ(s.row(25, 1, 9), "1)Select ") << "the soft-key line is back";
    EXPECT_EQ(s.row(13, 7, 18), std::string(3, ' ') + "\xDC\xDB\xDB\xDB\xDB\xDC" + "   ")
        << "the idle menu window is back";
  }
}

TEST(SelectSourceTest, TheMenuAndItsPromptStandWhereTheOperatorLooks) {
  OperatorSession s;
  std::string prompt;
  std::string title;
  s.function(kAtMainScreen, 1);
  // Both texts are copied while the menu is still open; the Q half a second later closes it and
  // the screen is restored.
  s.at(kAtMainScreen + kSecond / 2, [&] {
    title = s.row(13, 5, 20);
    prompt = s.row(20, 4, 20);
  });
  s.type(kAtMainScreen + kSecond, "Q");
  s.runUntil(4 * kSecond);
  EXPECT_EQ(title, "Source Selection");
  EXPECT_EQ(prompt, "Source (ABM##SQ):");
}

// Channels from 90 up take two list entries, one for each half: 90 has indices 90 and 91, so 95
// has 90 + 2 * 5 = 100 and 101.
TEST(SelectSourceTest, ASplitChannelIsHighlightedInBothItsEntries) {
  OperatorSession s;
  s.function(kAtMainScreen, 9);  // the full list shows every entry
  s.function(kAtMainScreen + kSecond, 1);
  s.type(kAtMainScreen + kSecond + kSecond / 10, "95\r");
  s.runUntil(6 * kSecond);
  EXPECT_EQ(s.operationCommands(), (Commands{"MC095;", "fn2;"}));
  const Page& page = s.w.world.shownPage();
  // Indices 100 and 101 stand in the last column of the full list.
  for (int row : {15, 16}) {
    const Cell& cell = page[static_cast<std::size_t>(cellIndex(row, 65))];
    // The channel number is checked first, so that the colour below is known to belong to an entry
    // of channel 95.
    EXPECT_EQ(testkit::cellsText(page, row, 65, 66), "95");
    EXPECT_NE(cell.foreground, 7) << "highlighted, row " << row;
  }
}

}  // namespace
}  // namespace quindle
