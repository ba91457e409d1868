// Writes a seed corpus for the .snd reader into the folder given as the
// first argument: files of both layouts, good and faulty.
#include <string>
#include <vector>

#include "tests/fuzz/fuzz_files.h"
#include "tests/veltron/snd_builder.h"

namespace {

// Names must differ, since write_seeds opens each for writing and a repeat would replace the
// earlier seed. They don't choose the reader: the fuzz target copies every input to one file and
// asks detect_layout.
fuzz_files::Seeds seeds()
{
    using snd_builder::note;
    using snd_builder::ramp;
    fuzz_files::Seeds result;

    snd_builder::File looped;
    looped.notes.push_back(note(ramp(1001)).with_pitch(25).with_sustain(301, 800));
    looped.notes.push_back(note(ramp(20)).with_pitch(255).with_sustain(10, 12));
    result.emplace_back("compact_looped.snd", snd_builder::compact(looped));
    result.emplace_back("linked_two.snd", snd_builder::linked(looped));

    snd_builder::File chained;
    chained.header_gap = 9;
    chained.notes.push_back(note(ramp(300)));
    chained.notes.push_back(note(ramp(10)).with_pitch(0));
    chained.notes.push_back(note(ramp(40)).with_pitch(63));
    result.emplace_back("linked_chain.snd", snd_builder::linked(chained));

    // The loop passes 3 to 18 to ramp, so odd and even values alternate.
    snd_builder::File sixteen;
    for (int i = 0; i < 16; ++i)
        sixteen.notes.push_back(note(ramp(static_cast<std::size_t>(3 + i))).with_sustain(0, 1));
    result.emplace_back("compact_sixteen.snd", snd_builder::compact(sixteen));

    // One object serves three seeds and its changes add up: each carries all three notes, and
    // compressed returns to 0 so that the last differs from the first in sample rate alone.
    snd_builder::File faulty;
    faulty.notes.push_back(note(ramp(10)).with_length(11));
    faulty.notes.push_back(note(ramp(10)).with_sustain(5, 4));
    faulty.notes.push_back(note("").with_offset(-1));
    result.emplace_back("compact_faulty.snd", snd_builder::compact(faulty));
    faulty.compressed = 1;
    result.emplace_back("linked_compressed.snd", snd_builder::linked(faulty));
    faulty.compressed = 0;
    faulty.sample_rate = 8000;
    result.emplace_back("compact_rate.snd", snd_builder::compact(faulty));

    // The start of compact_looped.snd, which holds as long as looped stays unchanged after that
    // seed is built.
    result.emplace_back("short.snd", snd_builder::compact(looped).substr(0, 30));
    return result;
}

}  // namespace

int main(int argc, char** argv)
{
    return fuzz_files::write_seeds(argc, argv, seeds());
}
