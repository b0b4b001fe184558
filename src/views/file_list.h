// The List of Files pages in the menu window: the memory files' names nine
// a page under the title, the end line below an empty row, and "Press any
// key" after the last line of each page.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace quindle {

struct Screen;

// Shows `names` page by page in the current colours, calling
// `waitAtPageEnd` once each page is shown.
void showFileList(Screen& screen, const std::vector<std::string>& names,
                  const std::function<void()>& waitAtPageEnd);
// The first page's title, as the list starts.
void startFileList(Screen& screen);
// What a directory that cannot be read shows instead of names, under the
// title.
void showUnreadableDirectory(Screen& screen);

}  // namespace quindle
