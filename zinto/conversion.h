// The output header and the block-by-block conversion of the samples.
#pragma once

#include <cstdint>

namespace zinto {

// Fills output_format, learns the input's frame count and writes the
// 44-byte header; the input stays at its first sample byte.
void write_output_header();

// Converts blocks until the input's sample data are used up.
void convert_data();

// Reads the next block into input_buffer and returns the output frames
// that it yields, 0 at the end.
std::uint16_t read_block();

// Writes the first write_pos bytes of output_buffer.
void write_block();

}  // namespace zinto
