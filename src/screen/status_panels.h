// The status panels: the source list with the active sources highlighted and
// marked, the RECEIVE and TRANSMIT panels with the frequencies in use (the
// RIT or XIT offset applied), and the increment line with the offset.
#pragma once

#include <string>

namespace quindle {

struct Program;

struct PanelState {
  std::string receiveBase;  // source line of the receive source
  std::string transmitBase;
  std::string receiveText;  // the same with the offset applied when RIT or XIT is on
  std::string transmitText;
  int sourceEntries = 3;  // sources listed (3, or 4 with a split channel)
  int incrementRow = 0;   // full-list display mode: where the increment line stands
};

// The layout row for the transceiver's function, split and channel.
int panelLayoutRow(int function, int split, int memorySplitChannel, int currentVfo);

// Draws the source list, both panels and, when the offset changed, the
// increment line; ends the off-screen update the caller began.
void drawStatusPanels(Program& program);
void drawReceiveTransmit(Program& program);
void drawIncrementLine(Program& program);

}  // namespace quindle
