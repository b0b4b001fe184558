// Menus: the built-in menu table, pop-up menus and prompts.
#pragma once

namespace quindle {

// What the operation in progress asked the menu code to show.
struct MenuRequest {};

}  // namespace quindle
