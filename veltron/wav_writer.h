// The .wav beside a note's .sam, for samplers and trackers that load WAV
// instruments: 8-bit mono PCM holding the .sam's samples after its zero
// word, as the .snd stored them (unsigned), with a sampler chunk that
// carries the note's pitch and, for a looped note, its repeat as one
// forward loop that ends with the file's last frame.
// The data size is even, so no pad byte follows the samples.
#pragma once

#include <cstdint>
#include <string>

#include "veltron/sample_writer.h"

namespace veltron {

// Writes name.wav at rate_hz into the current directory, which is the
// output directory; the output directory is passed only for the messages.
// Its root assumes that the note sounds its pitch at sounding_rate_hz. The
// note's blocks hold the .sam's signed samples and are left as they are.
void write_wav(const std::string& output_directory, const WrittenNote& note, std::uint32_t rate_hz,
               double sounding_rate_hz);

}  // namespace veltron
