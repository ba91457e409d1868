// The converter's frame: banner, command line, reading the .snd file,
// changing into the output directory, one .sam and one .not per accepted
// note, and the way back to the starting directory at every end.
#pragma once

#include <string>

namespace veltron {

// The command tail is "<.snd file> [<output directory>]"; any other number
// of words stops with the syntax lines.
void program_main(const std::string& command_tail);

}  // namespace veltron
