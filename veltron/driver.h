// The converter's frame: banner, command line, reading the .snd file,
// changing into the output directory, one .sam and one .not per accepted
// note, and the way back to the starting directory at every end.
#pragma once

#include <string>

namespace veltron {

struct Arguments {
    std::string input_name;
    std::string output_directory;
};

// The words of the command tail: "VELTRON <.snd file> [<output directory>]".
// Any other number of words stops with the syntax lines.
Arguments parse_arguments(const std::string& command_tail);

void run_veltron(const std::string& command_tail);

}  // namespace veltron
