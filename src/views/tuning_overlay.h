// What a keyboard sweep shows over the status panels while it runs: an
// arrow with its direction beside the line it tunes, a marker beside each
// panel frequency that moves with it, and the figures it reaches.
#pragma once

#include <string_view>

namespace quindle {

struct Screen;
struct PanelState;

namespace tuning_glyphs {
constexpr char kArrowUp = '\x18';    // an upward sweep
constexpr char kArrowDown = '\x19';  // a downward sweep
constexpr char kMarker = '\x15';     // beside a panel line the sweep tunes
}  // namespace tuning_glyphs

// The line that carries the arrow and the sweep's own figure.
enum class TunedLine {
  firstSource,  // the frequency sweep: the first source listed, its frequency
  increment,    // the offset sweep: the increment line, its offset
};

struct TuningOverlay {
  TunedLine line = TunedLine::firstSource;
  // The increment line's row, below the sources listed.
  int incrementRow = 0;
  // Markers beside the RECEIVE and TRANSMIT frequencies (normal display
  // mode only: the full list has no room for them).
  bool receiveMarker = false;
  bool transmitMarker = false;
};

// The frequency sweep's overlay: the transmit frequency is marked when it
// moves too.
TuningOverlay frequencySweepOverlay(const Screen& screen, bool transmitMoves);
// The offset sweep's overlay: on the increment line under the sources the
// panels list (in the full-list display mode, four with a split channel),
// markers beside the frequencies that carry the offset.
TuningOverlay offsetSweepOverlay(const Screen& screen, const PanelState& panels, bool splitChannel,
                                 bool ritOn, bool xitOn);

// The arrow up (direction above 0) or down, in the current colours.
void drawTuningArrow(Screen& screen, const TuningOverlay& overlay, int direction);
// A blank where the arrow stood, in the current colours.
void eraseTuningArrow(Screen& screen, const TuningOverlay& overlay);
// The receive marker in the accent colours, the transmit marker in the
// normal colours; the accent colours selected after a transmit marker.
void drawTuningMarkers(Screen& screen, const TuningOverlay& overlay);
// Blanks where the markers stood, in the current colours.
void eraseTuningMarkers(Screen& screen, const TuningOverlay& overlay);
// The sweep's figure on its line, in the current colours: the frequency
// reached (display form) or the offset reached (' 0.12').
void drawTuningFigure(Screen& screen, const TuningOverlay& overlay, std::string_view figure);

}  // namespace quindle
