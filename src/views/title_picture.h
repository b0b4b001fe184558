// The emblem that fills the idle menu window.
#pragma once

namespace quindle {

struct Screen;

// The block-letter emblem in rows 13 to 23, columns 7 to 20.
void drawTitlePicture(Screen& screen);
// The menu window as it stands between operations: blanked, framed, with
// the emblem inside.
void restoreIdleMenuWindow(Screen& screen);

}  // namespace quindle
