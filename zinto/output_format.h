// The output's format and sizes, from the input's format and the answers.
#pragma once

#include <cstdint>

#include "zinto/storage.h"

namespace zinto {

// Where the sample data end. The data chunk's size is trusted when it is
// neither 0 nor FFFFFFFFh and names bytes that lie wholly inside the file;
// otherwise, as a recording whose header was never completed leaves it, the
// samples run to the end of the file.
std::uint32_t sample_data_end(std::uint32_t first_sample, std::uint32_t file_length, std::uint32_t data_size);

// Halving keeps input frames 0, 2, 4 ...: an odd last frame stays.
constexpr std::uint32_t halved_frame_count(std::uint32_t frames) { return frames / 2 + frames % 2; }

// Fills every variable field of the header; input.frame_count must be set.
OutputFormat make_output_format(const InputFormat& input, const Answers& chosen);

}  // namespace zinto
