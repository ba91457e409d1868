// What the host repeats of the user's own words in its one-line messages
// (a setting's value, an unknown name or option, a path): control
// characters and bytes beyond ASCII are written as escapes, so that a
// value holding a line end cannot print a second, forged line, and a long
// word is cut, so that the message stays one short line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace facts {

// The longest shown word, in characters of the shown text, the ellipsis
// included.
inline constexpr std::size_t kShownTextLimit = 80;

// \n, \r, \t, \\ and \xHH for every other byte below 20h or from 7Fh up;
// a result longer than kShownTextLimit ends in "..." after as many whole
// escapes as fit.
std::string shown_text(std::string_view typed);

}  // namespace facts
