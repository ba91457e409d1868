// One four-channel "M.K." module holding every written note as an
// instrument, so that a tracker opens the whole .snd at once: the sample
// exactly as its .sam (zero word first), the report's finetune and repeat,
// full volume, and a song that plays each instrument once (mod_song.h).
//
// Layout, numbers big-endian: the title (20 bytes); 31 instruments of 30
// bytes (name 22, length in words, finetune in the low nibble, volume 0 to
// 64, repeat start and repeat length in words, a length of 1 for none); the
// song length, the byte 127, 128 pattern numbers; "M.K." at 1080; the
// patterns; the samples in instrument order.
#pragma once

#include <string>
#include <vector>

#include "veltron/sample_writer.h"

namespace veltron {

// The longest sample an instrument holds, in words.
inline constexpr std::int32_t kMaxModuleWords = 65535;

// Writes the module into the current directory, which is the output
// directory (passed only for the messages); a note too long for an
// instrument is cut to fit, with a line that says so. Needs at least one
// note; their blocks hold the .sam's signed samples.
void write_module(const std::string& output_directory, const std::string& file_name, const std::string& title,
                  const std::vector<WrittenNote>& notes);

}  // namespace veltron
