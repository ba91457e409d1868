// The walk over the input's RIFF preamble and chunks up to the first
// sample byte, refusing every file that breaks the accepted layout:
// "RIFF", any size, "WAVE", then chunks in file order until "data", with
// exactly one plain PCM "fmt " chunk of 16 bytes before it and every other
// chunk, its identifier printable, passed over unread.
#pragma once

#include <cstdint>

namespace zinto {

enum class ChunkKind { format, data, other };

// Reads count bytes (at most 16) into frame_buffer, or ends the program:
// a read error, or a file that ends first, which refuses the input.
void read_exact(std::uint16_t count);

// Returns with input_format filled but for frame_count, and the input
// positioned at the first sample byte; every refusal ends the program.
void read_wav_header();

// Reads one chunk header; the chunk's size is left in frame_buffer.
ChunkKind read_chunk_header();
void read_fmt_chunk();
void skip_chunk();

}  // namespace zinto
