#include "veltron/loop_region.h"

namespace veltron {

LoopRegion loop_region(NoteRecord& note)
{
    const std::int32_t half = note.data_length / 2;
    note.data_length = 2 * half;

    LoopRegion loop;
    // The first whole word at or after the sustain start, and the word that
    // holds the sustain end, within the words that are kept.
    loop.repeat_start = (note.loop_start + 1) / 2;
    std::int32_t end_word = note.loop_end / 2;
    if (end_word > half - 1)
        end_word = half - 1;
    loop.repeat_length = end_word - loop.repeat_start + 1;
    // A .mod player takes a repeat of one word as no repeat at all.
    loop.looped = loop.repeat_length >= 2;
    if (loop.looped) {
        loop.repeat_start += 1;
        end_word += 1;
        note.data_length = 2 * end_word;
    }
    return loop;
}

}  // namespace veltron
