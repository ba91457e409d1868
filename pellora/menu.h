// The menu screen.
#pragma once

#include <string>

#include "pellora/console.h"
#include "pellora/settings.h"

namespace pellora {

// The menu's text, each line ending CR LF, up to the selection prompt,
// which has none.
std::string menu_text(const TesterSettings& settings);

// Clears the screen and writes the menu.
void draw_menu(Console& console, const TesterSettings& settings);

}  // namespace pellora
