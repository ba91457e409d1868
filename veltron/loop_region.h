// The sustain region of a note turned into the repeat of a .mod sample,
// counted in 16-bit words of the .sam file (word 0 is the zero word, so
// sample byte i lies in word i div 2 + 1).
#pragma once

#include <cstdint>

#include "veltron/snd_reader.h"

namespace veltron {

struct LoopRegion {
    bool looped = false;
    std::int32_t repeat_start = 0;   // first word of the repeat
    std::int32_t repeat_length = 0;  // in words
};

// Cuts the note's data_length to whole words and, for a looped note, to the
// end of the repeat, so that the repeat ends with the last word written.
LoopRegion loop_region(NoteRecord& note);

}  // namespace veltron
