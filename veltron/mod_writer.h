// One four-channel "M.K." module holding every written note as an
// instrument, so that a tracker opens the whole .snd at once: the sample
// exactly as its .sam (zero word first), named after its files, the
// finetune of its tuning, the report's repeat, full volume, and a song
// that plays each instrument once (mod_song.h).
//
// Layout, numbers big-endian: the title (20 bytes); 31 instruments of 30
// bytes (name 22, length in words, finetune in the low nibble, volume 0 to
// 64, repeat start and repeat length in words, a length of 1 for none); the
// song length, the byte 127, 128 pattern numbers; "M.K." at 1080; the
// patterns; the samples in instrument order.
#pragma once

#include <string>
#include <vector>

#include "veltron/note_tuning.h"
#include "veltron/sample_writer.h"

namespace veltron {

// The longest sample an instrument holds, in words.
inline constexpr std::int32_t kMaxModuleWords = 65535;

struct ModuleNote {
    WrittenNote written;  // its blocks hold the .sam's signed samples
    int index = 1;        // the note's place in the .snd file, 1 to 16
    TrackerKey key;       // where the song plays it, with its finetune
};

// Writes base.mod, titled base, into the current directory, which is the
// output directory (passed only for the messages); a note too long for an
// instrument is cut to fit, with a line that says so and says when its
// repeat is lost with the cut. Needs at least one note.
void write_module(const std::string& output_directory, const std::string& base, const std::vector<ModuleNote>& notes);

}  // namespace veltron
