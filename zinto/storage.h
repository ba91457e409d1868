// Everything the program keeps, fixed in size and alive for the whole run:
// nothing is allocated while it converts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/dos/dos.h"
#include "wav/wav_header.h"

namespace zinto {

inline constexpr std::size_t kInputBufferSize = 32768;
inline constexpr std::size_t kOutputBufferSize = 16384;

// The input's format, from its format chunk, and where its samples lie.
struct InputFormat {
    std::uint16_t channels;
    std::uint32_t sample_rate;
    std::uint16_t bits_per_sample;  // as stored, such as 12
    std::uint16_t bytes_per_sample;
    std::uint16_t frame_size;  // takes the place of the stored block_align
    bool is_signed;
    std::uint32_t data_size;    // the data chunk's own size field
    std::uint32_t frame_count;  // whole frames in the sample data
};

struct Answers {
    bool mix_to_mono;
    bool to_8bit;
    bool halve_rate;
};

struct OutputFormat {
    wav::WavHeader header;
    std::uint16_t out_bytes_per_sample;
    std::uint32_t out_frame_count;
};

extern dos::Handle input_handle;
extern dos::Handle output_handle;
// The first word of the command line as typed.
extern std::string_view input_name;
extern InputFormat input_format;
extern Answers answers;
extern OutputFormat output_format;

// One block of input frames and what the conversion makes of them.
extern std::uint8_t input_buffer[kInputBufferSize];
extern std::uint8_t output_buffer[kOutputBufferSize];

// Clears the records for a fresh run.
void reset_storage();

}  // namespace zinto
