// The song of the converter's .mod: every instrument played once, one after
// another at the key that its tuning gives, on the first two channels at
// once, so that the Amiga's left and right channels carry it alike and it
// sounds from the centre. A one-shot holds the rows that its sample takes
// to sound and one row more; a looped note holds until its sample has
// sounded and then its repeat for two passes, or for 2 s where two passes
// are shorter. Rows last 31 ticks of 20 ms (set on the first row, third
// channel); a pattern break on the last row, fourth channel, ends the song
// there. Notes of a few seconds fit one pattern; longer ones go on in the
// next.
//
// A pattern is 64 rows of 4 channels; each cell is 4 bytes: the high
// nibble of the instrument and the 12-bit period, then the low nibble of
// the instrument and the effect, then the effect's parameter.
#pragma once

#include <cstdint>
#include <vector>

#include "veltron/note_tuning.h"

namespace veltron {

inline constexpr int kRowsPerPattern = 64;
inline constexpr int kChannels = 4;
inline constexpr std::size_t kCellBytes = 4;
inline constexpr std::size_t kPatternBytes = kRowsPerPattern * kChannels * kCellBytes;

struct SongNote {
    std::uint32_t sample_bytes = 0;  // the module sample, zero word included
    bool looped = false;
    std::uint32_t repeat_bytes = 0;
    TrackerKey key;
};

// The rows that the note of instrument n holds before the next begins.
int rows_for(const SongNote& note);

// The patterns in song order, pattern i at order position i; instrument n
// (from 1) is notes[n - 1].
std::vector<std::uint8_t> song_patterns(const std::vector<SongNote>& notes);

}  // namespace veltron
