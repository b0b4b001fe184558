/*
 * Puts the temporary signs of a tuning sweep over the status panels: an arrow beside the tuned
 * line, markers in the panels and the changing figure. A sweep first builds an overlay that says
 * which line is tuned and which markers apply, and the draw and erase functions then work from it.
 * Columns follow the screen's display mode at each call, so the mode must stay the same for as
 * long as an overlay is used.
 */
#include "views/tuning_overlay.h"

#include <string>

#include "views/layout.h"
#include "views/status_panels.h"

namespace quindle {
namespace {

using namespace layout;

Place arrowPlace(const Screen& screen, const TuningOverlay& overlay) {
  const bool normal = normalDisplay(screen);
  const int column = normal ? kTuningArrowColumn : kFullListTuningArrowColumn;
  if (overlay.line == TunedLine::increment) return {overlay.incrementRow, column};
  return {normal ? kFirstSourceRow : kFullListFirstSourceRow, column};
}

void writeGlyph(Screen& screen, int row, int column, char glyph) {
  writeAt(screen, row, column, std::string(1, glyph));
}

}  // namespace

// The row is 0 because the first source has a fixed place. Markers are left out in the full-list
// mode, whose panels have no mark row.
TuningOverlay frequencySweepOverlay(const Screen& screen, bool transmitMoves) {
  const bool normal = normalDisplay(screen);
  return TuningOverlay{TunedLine::firstSource, 0, normal, normal && transmitMoves};
}

TuningOverlay offsetSweepOverlay(const Screen& screen, const PanelState& panels, bool splitChannel,
                                 bool ritOn, bool xitOn) {
  const bool normal = normalDisplay(screen);
  const int listed = normal ? panels.sourceEntries : splitChannel ? 4 : 3;
  // Matches the row drawIncrementLine uses: in the full list, sources from row 1 put the line in
  // row 4 for three sources and row 5 for four.
  const int row = normal ? listed + kIncrementBelowList : kFullListFirstSourceRow + listed;
  return TuningOverlay{TunedLine::increment, row, normal && ritOn, normal && xitOn};
}

void drawTuningArrow(Screen& screen, const TuningOverlay& overlay, int direction) {
  const Place at = arrowPlace(screen, overlay);
  writeGlyph(screen, at.row, at.column,
             direction > 0 ? tuning_glyphs::kArrowUp : tuning_glyphs::kArrowDown);
}

void eraseTuningArrow(Screen& screen, const TuningOverlay& overlay) {
  const Place at = arrowPlace(screen, overlay);
  writeGlyph(screen, at.row, at.column, ' ');
}

void drawTuningMarkers(Screen& screen, const TuningOverlay& overlay) {
  if (overlay.receiveMarker) {
    useAccentColours(screen);
    writeGlyph(screen, kReceivePanel.mark, kTuningMarkerColumn, tuning_glyphs::kMarker);
  }
  if (overlay.transmitMarker) {
    useNormalColours(screen);
    writeGlyph(screen, kTransmitPanel.mark, kTuningMarkerColumn, tuning_glyphs::kMarker);
    // Accent colours are left in force after either marker; with no markers the caller's colours
    // are untouched.
    useAccentColours(screen);
  }
}

void eraseTuningMarkers(Screen& screen, const TuningOverlay& overlay) {
  if (overlay.receiveMarker) writeGlyph(screen, kReceivePanel.mark, kTuningMarkerColumn, ' ');
  if (overlay.transmitMarker) writeGlyph(screen, kTransmitPanel.mark, kTuningMarkerColumn, ' ');
}

void drawTuningFigure(Screen& screen, const TuningOverlay& overlay, std::string_view figure) {
  if (overlay.line == TunedLine::firstSource) {
    drawFirstSourceFrequency(screen, figure);
    return;
  }
  writeAt(screen, overlay.incrementRow,
          normalDisplay(screen) ? kIncrementFigureColumn : kFullListIncrementFigureColumn, figure);
}

}  // namespace quindle
