// The status panels: the source list with the active sources highlighted and
// marked, the RECEIVE and TRANSMIT panels with the frequencies in use (the
// RIT or XIT offset applied), and the increment line with the offset.
#pragma once

#include <string>
#include <string_view>

#include "views/source_lines.h"

namespace quindle {

struct Screen;
struct RigStatus;
struct InformationReport;

// The report's offset in kilohertz to the tens of hertz: " 0.12" for +120
// Hz, "-0.05" for -50 Hz; the sign is the report's, so "-0000" shows "-0.00".
std::string offsetFigure(const InformationReport& report);
// An offset of `tens` tens of hertz in the same form, with a minus sign
// when `negative`.
std::string offsetFigure(bool negative, int tens);

// The panels' model: the source lines, and the panel texts drawn from them.
struct PanelState {
  SourceLines lines;
  std::string receiveBase;  // source line of the receive source
  std::string transmitBase;
  std::string receiveText;  // the same with the offset applied when RIT or XIT is on
  std::string transmitText;
  int sourceEntries = 3;  // sources listed (3, or 4 with a split channel)
  int incrementRow = 0;   // full-list display mode: where the increment line stands
};

// The layout row for the transceiver's function, split and channel.
int panelLayoutRow(Function function, bool split, bool splitChannel, Vfo currentVfo);

// Draws the source list, both panels (their texts built anew from the
// source lines) and the increment line; ends the off-screen update the
// caller began.
void drawStatusPanels(Screen& screen, const RigStatus& rig, PanelState& panels);
// The panel texts anew from their sources' lines, with `offsetHertz` applied
// to the receive frequency while RIT is on and to the transmit frequency
// while XIT is on.
void applyPanelOffset(PanelState& panels, bool ritOn, bool xitOn, int offsetHertz);
void drawReceiveTransmit(Screen& screen, const RigStatus& rig, const PanelState& panels);
void drawIncrementLine(Screen& screen, const RigStatus& rig, const PanelState& panels);

enum class PanelSide { receive, transmit };

// The frequency field of the RECEIVE or TRANSMIT panel: `frequency` (the
// display form) in the current colours.
void drawPanelFrequency(Screen& screen, PanelSide side, std::string_view frequency);
// The frequency field of the panel, from its panel text; in the current
// colours.
void drawPanelFrequencyOf(Screen& screen, PanelSide side, const PanelState& panels);
// The panel's frequency with its mode, from a panel text, as much as the
// display mode has room for; in the current colours.
void drawPanelFrequencyAndMode(Screen& screen, PanelSide side, const std::string& panelText);
// The frequency field of the first source listed, in the current colours.
void drawFirstSourceFrequency(Screen& screen, std::string_view frequency);
// The offset's figure inside the increment line (' 0.12K'), in the current
// colours.
void drawIncrementFigure(Screen& screen, const PanelState& panels, std::string_view figure);

}  // namespace quindle
