/*
 * Turns the radio's state and the stored source lines into the source list, the two panels and the
 * increment line. drawStatusPanels looks up a table row for the situation, lists the sources in
 * that row's order, and takes the first two entries as what is received and what is transmitted.
 * It stores those lines as base texts in PanelState, and applyPanelOffset derives the panel texts
 * from them. The row numbers and texts it leaves in PanelState are what later partial redraws
 * build on, so a full draw has to come first. The frequency and figure functions at the end
 * repaint one field in whatever colours are selected.
 */
#include "views/status_panels.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "link/rig_status.h"
#include "screen/frequency_forms.h"
#include "screen/screen.h"
#include "views/layout.h"

namespace quindle {
namespace {

using namespace layout;

constexpr int kRuleLabel = 3;

// `label` doubles as the index into the `labels` array in drawStatusPanels, so exchanging two
// labels there renames the entries without moving their sources.
struct Entry {
  int label;   // 0 "TR", 1 "RX", 2 "TX", 3 rule
  int source;  // SourceIndex
};

using LayoutRow = Entry[5];

// One row per situation: function (VFO A, VFO B, memory), split, split
// channel, and for memory with split the VFO last worked from.
constexpr LayoutRow kLayout[14] = {
    {{0, kSourceA}, {3, kSourceRule}, {0, kSourceB}, {0, kSourceM}, {3, kSourceRule}},
    {{0, kSourceA}, {3, kSourceRule}, {0, kSourceB}, {1, kSourceM}, {2, kSourceMT}},
    {{1, kSourceA}, {2, kSourceB}, {3, kSourceRule}, {0, kSourceM}, {3, kSourceRule}},
    {{1, kSourceA}, {2, kSourceB}, {3, kSourceRule}, {1, kSourceM}, {2, kSourceMT}},
    {{0, kSourceB}, {3, kSourceRule}, {0, kSourceA}, {0, kSourceM}, {3, kSourceRule}},
    {{0, kSourceB}, {3, kSourceRule}, {0, kSourceA}, {1, kSourceM}, {2, kSourceMT}},
    {{1, kSourceB}, {2, kSourceA}, {3, kSourceRule}, {0, kSourceM}, {3, kSourceRule}},
    {{1, kSourceB}, {2, kSourceA}, {3, kSourceRule}, {1, kSourceM}, {2, kSourceMT}},
    {{0, kSourceM}, {3, kSourceRule}, {0, kSourceA}, {0, kSourceB}, {3, kSourceRule}},
    {{1, kSourceM}, {2, kSourceMT}, {3, kSourceRule}, {0, kSourceA}, {0, kSourceB}},
    {{0, kSourceM}, {3, kSourceRule}, {1, kSourceA}, {2, kSourceB}, {3, kSourceRule}},
    {{1, kSourceM}, {2, kSourceMT}, {3, kSourceRule}, {1, kSourceA}, {2, kSourceB}},
    {{0, kSourceM}, {3, kSourceRule}, {1, kSourceB}, {2, kSourceA}, {3, kSourceRule}},
    {{1, kSourceM}, {2, kSourceMT}, {3, kSourceRule}, {1, kSourceB}, {2, kSourceA}},
};

// '\xC4' is the horizontal line of code page 437. Three of them are as wide as a label such as "TR
// ", so that a rule runs unbroken under both the labels and the lines.
const std::string kRule3(3, '\xC4');

// What the increment line says is on: "No" offset, "RX" (RIT), "TX" (XIT)
// or "TR" for both, and for a report that marks either neither on nor off.
std::string offsetStatus(const InformationReport& report) {
  // Past this line both values are known to be present, which the dereferences below need.
  if (!report.rit || !report.xit) return "TR";
  return *report.rit ? (*report.xit ? "TR" : "RX") : (*report.xit ? "TX" : "No");
}

// The reverse flag and the colours change together; setting one without the other would leave
// later writes half highlighted.
void highlight(Screen& screen, bool on) {
  screen.reverseHighlight = on;
  if (on) {
    useAccentColours(screen);
  } else {
    useNormalColours(screen);
  }
}

}  // namespace

// A hundred tens of hertz make a kilohertz: 12 gives " 0.12" and 105 gives " 1.05". `tens` comes
// without a sign, because a negative zero has to be shown and an int cannot hold one.
std::string offsetFigure(bool negative, int tens) {
  char text[16];
  std::snprintf(text, sizeof text, "%c%d.%02d", negative ? '-' : ' ', tens / 100, tens % 100);
  return text;
}

std::string offsetFigure(const InformationReport& report) {
  // -50 Hz becomes 5 tens and, with the report's sign, "-0.05". The remainder holds the figure to
  // 9.99, so its width stays at five characters.
  return offsetFigure(report.offsetNegative, std::abs(report.offsetHertz) / 10 % 1000);
}

// `split` adds 2 and `splitChannel` adds 1 to the function's first row. Memory (2) with split on a
// split channel gives 8 + 2 + 1 = 11, and with VFO B last in use 13, the last row of kLayout. A
// new function or situation needs its rows added to the table in step.
int panelLayoutRow(Function function, bool split, bool splitChannel, Vfo currentVfo) {
  // Four rows for each function, in the order of their digits.
  int row = 4 * static_cast<int>(function) + (split ? 2 : 0) + (splitChannel ? 1 : 0);
  // Only memory with split looks at currentVfo: elsewhere the function itself says which VFO comes
  // first.
  if ((row == 10 || row == 11) && currentVfo == Vfo::b) row += 2;
  return row;
}

void drawStatusPanels(Screen& screen, const RigStatus& rig, PanelState& panels) {
  bool normal = normalDisplay(screen);

  Entry entries[5];
  int row = panelLayoutRow(rig.function, rig.split, onSplitChannel(rig), rig.currentVfo);
  for (int i = 0; i < 5; ++i) entries[i] = kLayout[row][i];
  // The full list has room for a single character, set between frequency and mode; its rules are
  // not drawn, so the fourth label matters in normal mode only.
  std::string labels[4] = {normal ? "TR " : " ", normal ? "RX " : "r", normal ? "TX " : "t",
                           kRule3};
  // Transmitting with split from a VFO, the report names the transmit VFO,
  // so the row found lists it first: the two are exchanged back. From memory
  // the report names the channel as always, and nothing is exchanged.
  bool splitCorrection = rig.transmitting && rig.report.split && rig.function != Function::memory;
  // Example: VFO B reported, split, transmitting gives row 6, B as label 1 and A as label 2.
  // Exchanging the entries puts A first, and exchanging the label texts makes label 2 read "RX "
  // and label 1 "TX ", so the list shows RX A, then TX B.
  if (splitCorrection) {
    std::swap(entries[0], entries[1]);
    std::swap(labels[1], labels[2]);
  }

  // The entries before the first rule are the active sources and get the accent colours.
  highlight(screen, true);
  int listed = 0;
  int listRow = kFullListFirstSourceRow;
  bool ruleSeen = false;
  for (int i = 0; i < 5; ++i) {
    const Entry& e = entries[i];
    bool rule = e.label == kRuleLabel;
    // The switch comes before the write, so the rule itself is drawn in normal colours. In the
    // full list the rule is skipped but still ends the highlight.
    if (rule && !ruleSeen) {
      ruleSeen = true;
      highlight(screen, false);
    }
    const std::string line = sourceLineText(panels.lines, e.source);
    if (!rule) ++listed;
    if (normal) {
      writeAt(screen, kFirstSourceRow + i, kSourceListColumn, labels[e.label] + line);
    } else if (!rule) {
      // A source line is laid out as "14.250.00 USB VA": frequency at 0, mode at 10, source at 14.
      // Rearranged here it becomes "VA 14.250.00rUS", with the mode cut to two letters.
      writeAt(screen, listRow++, kFullListSourceColumn,
              line.substr(14, 2) + " " + line.substr(0, 9) + labels[e.label] + line.substr(10, 2));
    }
    // The exchange holds for the first two entries only. A split channel further down, as in row
    // 7, uses labels 1 and 2 in their usual sense.
    if (splitCorrection && i == 1) std::swap(labels[1], labels[2]);
  }
  panels.sourceEntries = listed;
  panels.incrementRow = listRow;
  if (normal) {
    // With four sources the table's last entry is a source, and this adds the rule below it. With
    // three, it falls on the row where the table's own last rule already stands.
    writeAt(screen, listed + kClosingRuleBelowList, kSourceListColumn,
            kRule3 + sourceLineText(panels.lines, kSourceRule));
  }

  // After the correction above, the first entry is the receive source. A rule in second place
  // means that there is no separate transmit source, and both panels show the same line.
  panels.receiveBase = sourceLineText(panels.lines, entries[0].source);
  bool secondIsRule = entries[1].label == kRuleLabel;
  panels.transmitBase =
      sourceLineText(panels.lines, secondIsRule ? entries[0].source : entries[1].source);

  applyPanelOffset(panels, rig.ritOn, rig.xitOn, rig.report.offsetHertz);
  drawReceiveTransmit(screen, rig, panels);
  drawIncrementLine(screen, rig, panels);
  endOffscreenUpdate(screen);
}

// The texts are built from the base texts each time, so repeated calls during a change of offset
// do not add up.
void applyPanelOffset(PanelState& panels, bool ritOn, bool xitOn, int offsetHertz) {
  // A panel text starts with its frequency in the display form.
  auto withOffset = [offsetHertz](const std::string& base) {
    // Padding to 16 characters gives the replacement below a full frequency field to work on even
    // when the base text is empty.
    std::string text = base;
    text.resize(16, ' ');
    text.replace(0, kDisplayFrequencyLength, applyOffset(text, offsetHertz));
    return text;
  };
  panels.receiveText = ritOn ? withOffset(panels.receiveBase) : panels.receiveBase;
  panels.transmitText = xitOn ? withOffset(panels.transmitBase) : panels.transmitBase;
}

namespace {

// One of the two panels: where it stands in each display mode and what it
// shows.
struct PanelPlace {
  PanelRows rows;      // normal display mode
  const char* label;   // "RECEIVE" or "TRANSMIT"
  const char* offset;  // "RIT" or "XIT"
  int fullListRow;     // full-list display mode
  const char* prefix;  // "RX " or "TX "
};

constexpr PanelPlace kReceivePlace{kReceivePanel, "RECEIVE", "RIT", kFullListReceiveRow, "RX "};
constexpr PanelPlace kTransmitPlace{kTransmitPanel, "TRANSMIT", "XIT", kFullListTransmitRow, "TX "};

// Returns a reference to one of the two constants above, which callers may keep.
const PanelPlace& placeOf(PanelSide side) {
  return side == PanelSide::receive ? kReceivePlace : kTransmitPlace;
}

Place frequencyPlace(const Screen& screen, PanelSide side) {
  const PanelPlace& place = placeOf(side);
  return normalDisplay(screen) ? Place{place.rows.frequency, kPanelFrequencyColumn}
                               : Place{place.fullListRow, kFullListPanelFrequencyColumn};
}

void drawPanel(Screen& screen, const PanelPlace& place, std::string text, bool live,
               bool offsetOn) {
  // Without the padding, taking the two characters at 14 below would throw for a text that is
  // still empty.
  text.resize(16, ' ');
  highlight(screen, live);
  if (!normalDisplay(screen)) {
    // The full list gives a panel one row, without label or mark, so `offsetOn` has no effect
    // there.
    writeAt(screen, place.fullListRow, kFullListPanelColumn,
            place.prefix + text.substr(0, kFullListPanelFrequencyWidth));
    return;
  }
  std::string tail = text.substr(14, 2);
  writeAt(screen, place.rows.label, kPanelLabelColumn, place.label);
  writeAt(screen, place.rows.frequency, kPanelFrequencyColumn,
          text.substr(0, kPanelFrequencyWidth));
  // Both forms are eight characters, "VA + RIT" and "   VA   ", so either one fully overwrites the
  // other.
  writeAt(screen, place.rows.mark, kPanelMarkColumn,
          offsetOn ? tail + " + " + place.offset : "   " + tail + "   ");
}

}  // namespace

void drawReceiveTransmit(Screen& screen, const RigStatus& rig, const PanelState& panels) {
  // Exactly one panel is live, decided by `transmitting`; normal colours are restored afterwards
  // for whatever is drawn next.
  drawPanel(screen, kReceivePlace, panels.receiveText, !rig.transmitting, rig.ritOn);
  drawPanel(screen, kTransmitPlace, panels.transmitText, rig.transmitting, rig.xitOn);
  highlight(screen, false);
}

void drawIncrementLine(Screen& screen, const RigStatus& rig, const PanelState& panels) {
  // Status and figure come from the report, whereas the panels' marks follow ritOn and xitOn.
  const std::string status = offsetStatus(rig.report);
  const std::string shown = offsetFigure(rig.report) + "K";
  highlight(screen, status != "No");
  if (normalDisplay(screen)) {
    int row = panels.sourceEntries + kIncrementBelowList;
    writeAt(screen, row, kSourceListColumn, status + " Increment " + shown);
    highlight(screen, false);
    // Four sources push the increment line one row down, so with three that row may still hold the
    // earlier line.
    if (panels.sourceEntries == 3) {
      writeAt(screen, row + 1, kSourceListColumn, std::string(kIncrementWidth, ' '));
    }
  } else {
    int row = panels.incrementRow;
    writeAt(screen, row, kFullListSourceColumn, status + " INCR  " + shown);
    highlight(screen, false);
    // Under three sources the line below the increment line is left over
    // from four.
    if (row < kFullListFirstSourceRow + 4) {
      writeAt(screen, row + 1, kFullListSourceColumn, std::string(kFullListIncrementWidth, ' '));
    }
  }
}

void drawPanelFrequency(Screen& screen, PanelSide side, std::string_view frequency) {
  const Place at = frequencyPlace(screen, side);
  writeAt(screen, at.row, at.column, frequency);
}

void drawPanelFrequencyOf(Screen& screen, PanelSide side, const PanelState& panels) {
  // Both alternatives are strings of `panels`, so the reference and the view below point into it
  // and no copy is made.
  const std::string& text = side == PanelSide::receive ? panels.receiveText : panels.transmitText;
  drawPanelFrequency(screen, side, std::string_view(text).substr(0, kDisplayFrequencyLength));
}

void drawPanelFrequencyAndMode(Screen& screen, PanelSide side, const std::string& panelText) {
  const Place at = frequencyPlace(screen, side);
  // The width follows the display mode, as the full list has less room for the mode.
  const int width = normalDisplay(screen) ? kPanelFrequencyWidth : kFullListPanelFrequencyWidth;
  writeAt(screen, at.row, at.column, panelText.substr(0, static_cast<std::size_t>(width)));
}

void drawFirstSourceFrequency(Screen& screen, std::string_view frequency) {
  if (normalDisplay(screen)) {
    // Starts past the label, which is left as it stands.
    writeAt(screen, kFirstSourceRow, kSourceLineColumn, frequency);
  } else {
    writeAt(screen, kFullListFirstSourceRow, kFullListFrequencyColumn, frequency);
  }
}

void drawIncrementFigure(Screen& screen, const PanelState& panels, std::string_view figure) {
  const bool normal = normalDisplay(screen);
  // The row has to match the one drawIncrementLine used, hence the same sourceEntries and
  // incrementRow.
  writeAt(screen, normal ? panels.sourceEntries + kIncrementBelowList : panels.incrementRow,
          normal ? kIncrementFigureColumn : kFullListIncrementFigureColumn, figure);
}

}  // namespace quindle
