// The screen record and its primitives: a text position with a cursor flag,
// two colour roles, two text pages for flicker-free rebuilding, and one
// current window that can be framed and blanked.
//
// All drawing goes through these operations so that the clock update, which
// may run between any two drawing steps, can put the position, the cursor and
// the colours back as it found them (the ScreenCursor is kept true).
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/cells.h"

namespace quindle {

struct ScreenCursor {
  std::int16_t row = 1;
  std::int16_t column = 1;
  bool cursorVisible = false;
  std::int16_t foreground = 7;
  std::int16_t background = 0;
};

struct ScreenWindow {
  double left = 1;
  double right = 80;
  std::int16_t top = 1;
  std::int16_t bottom = 25;
};

// Colours from the configuration and the accent pair derived from them.
struct ColourSettings {
  int foreground = 7;
  int background = 0;
  int displayType = 0;
  int accentForeground = 0;
  int accentBackground = 7;
};

// The two layouts of the main screen: status panels, pop-up menus and half
// of the memory list, or all of the memory list with prompts on row 25.
enum class DisplayMode { normal, fullList };

struct Screen {
  Page pages[2];
  int activePage = 0;
  int visiblePage = 0;
  ScreenCursor cursor;
  ScreenWindow window;
  ColourSettings colours;
  // Highlights in the display type 1 are drawn in reverse video while set.
  bool reverseHighlight = false;
  DisplayMode displayMode = DisplayMode::normal;
  // Where writing goes and what the terminal's cursor shows; moved only by
  // the positioning operations and by writing.
  int textRow = 1;
  int textColumn = 1;
  bool hardwareCursorVisible = false;
  // The colours writing uses now.
  int drawForeground = 7;
  int drawBackground = 0;
};

inline bool normalDisplay(const Screen& screen) {
  return screen.displayMode == DisplayMode::normal;
}

// Everything drawing changes besides the cells: the ScreenCursor, the
// window, the text position and the terminal's cursor, the colours selected
// for writing, the highlight, and the page written to.
struct DrawingState {
  ScreenCursor cursor;
  ScreenWindow window;
  int textRow;
  int textColumn;
  bool hardwareCursorVisible;
  int drawForeground;
  int drawBackground;
  bool reverseHighlight;
  int activePage;
};

DrawingState saveDrawingState(const Screen& screen);
void restoreDrawingState(Screen& screen, const DrawingState& state);

// Puts the drawing state back as it was when the guard was made: a pop-up or
// the clock update draws where it likes and leaves no trace but its cells.
class KeepDrawingState {
 public:
  explicit KeepDrawingState(Screen& screen) : screen_(screen), saved_(saveDrawingState(screen)) {}
  ~KeepDrawingState() { restoreDrawingState(screen_, saved_); }
  KeepDrawingState(const KeepDrawingState&) = delete;
  KeepDrawingState& operator=(const KeepDrawingState&) = delete;

 private:
  Screen& screen_;
  DrawingState saved_;
};

// The windows in use.
constexpr ScreenWindow kMenuWindow{1, 25, 12, 24};
constexpr ScreenWindow kStatusBox{1, 42, 1, 11};
constexpr ScreenWindow kCommunicationErrorWindow{29, 53, 3, 15};
constexpr ScreenWindow kTitleScreenWindow{1, 80, 22, 25};

// Frame pieces, CP437 double lines.
namespace glyphs {
constexpr char kTopLeft = '\xC9';
constexpr char kTopRight = '\xBB';
constexpr char kBottomLeft = '\xC8';
constexpr char kBottomRight = '\xBC';
constexpr char kHorizontal = '\xCD';
constexpr char kVertical = '\xBA';
constexpr char kFullBlock = '\xDB';
constexpr char kLowerHalf = '\xDC';
constexpr char kUpperHalf = '\xDF';
}  // namespace glyphs

// Rounds a computed column to the nearest integer, halves to the even one.
int roundColumn(double value);

// Sets the accent pair from the colour settings: display type 2 gives the
// bright foreground on the background, any other reverse video.
void deriveAccentColours(ColourSettings& colours);

void positionCursorHidden(Screen& screen);
void positionCursorShown(Screen& screen);
// Sets ScreenCursor row and column, then positions with the cursor hidden.
void moveTo(Screen& screen, int row, int column);
void useNormalColours(Screen& screen);
void useAccentColours(Screen& screen);
// Selects colours for writing without touching the ScreenCursor's pair.
void selectColours(Screen& screen, int foreground, int background);

void beginOffscreenUpdate(Screen& screen);
void endOffscreenUpdate(Screen& screen);

// Writes CP437 text at the text position in the current colours, moving
// along the row, one cell per byte: control bytes (a line feed, a carriage
// return, escape) are the PC's glyphs like any other, so text from a file or
// from the radio can never move the position. Text that runs past column 80
// continues on the next row; nothing ever scrolls.
void writeText(Screen& screen, std::string_view text);
// Sets the ScreenCursor to (row, column), positions hidden and writes.
void writeAt(Screen& screen, int row, int column, std::string_view text);
// Blanks the whole active page in the current colours; position to 1,1.
void clearScreen(Screen& screen);

void drawWindowFrame(Screen& screen);
void clearWindowInterior(Screen& screen);

// The page output goes to and the page the operator sees.
inline Page& activePage(Screen& screen) {
  return screen.pages[screen.activePage];
}
inline const Page& visiblePage(const Screen& screen) {
  return screen.pages[screen.visiblePage];
}
inline CursorPlace cursorPlace(const Screen& screen) {
  return CursorPlace{screen.textRow, screen.textColumn, screen.hardwareCursorVisible};
}

}  // namespace quindle
