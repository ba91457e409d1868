// Hints for the host on the words of the recorder's command line that it
// reads otherwise than a Linux user may mean them: an absolute path taken
// for a switch, a switch that is ignored, a file name that begins with "-"
// or is "-", one whose only dot is in its folder part (no ".wav" is added),
// a host option after the program's arguments, other words after the file
// name.
#pragma once

#include <string>
#include <vector>

namespace murlek {

void hint_misread_arguments(const std::vector<std::string>& arguments);

}  // namespace murlek
