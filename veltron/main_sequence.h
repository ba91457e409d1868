// The converter's frame: banner, command line, reading the .snd file,
// changing into the output directory, one .sam and one .not per accepted
// note (and, when asked, a .wav each and one .mod for all), and the way
// back to the starting directory at every end.
#pragma once

#include <string>

#include "veltron/note_tuning.h"

namespace veltron {

// The outputs beyond the .sam and .not files, chosen on the host's command
// line: a .wav beside each .sam, one .mod named after the first note, and
// the tuning that both assume.
struct ExtraOutputs {
    bool wav = false;
    bool mod = false;
    Tuning tuning = Tuning::report;
};

// The command tail is "<.snd file> [<output directory>]"; any other number
// of words stops with the syntax lines.
void program_main(const std::string& command_tail, const ExtraOutputs& extra = {});

}  // namespace veltron
