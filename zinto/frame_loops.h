// The loops that convert one block of frames from input_buffer into
// output_buffer, one loop for each frame shape and set of answers, chosen
// once per conversion.
#pragma once

#include <cstdint>

namespace zinto {

inline constexpr unsigned kNarrowPass = 1;
inline constexpr unsigned kMixPass = 2;
inline constexpr unsigned kHalvePass = 4;
inline constexpr unsigned kAllPasses = kNarrowPass | kMixPass | kHalvePass;

// What a frame loop needs, copied out of the records: every byte the loop
// stores could otherwise stand for any of them, and they would be read again
// from memory for every frame.
struct FrameShape {
    std::uint16_t bytes_per_sample;
    std::uint16_t channels;
    std::uint16_t block_align;  // of the output
    bool to_8bit;
    bool mix_to_mono;
    bool halve_rate;

    unsigned passes() const
    {
        return (to_8bit ? kNarrowPass : 0) | (mix_to_mono ? kMixPass : 0) | (halve_rate ? kHalvePass : 0);
    }
};

// Converts the given number of output frames' worth of input_buffer into
// output_buffer and returns the bytes stored.
using FrameLoop = unsigned (*)(unsigned frames, const FrameShape& shape);

// The loop in plain C++, which every processor runs.
FrameLoop portable_frame_loop(const FrameShape& shape);

// Whether this processor has SSSE3's byte shuffle.
bool processor_has_byte_shuffle();

// The loop that moves 3-byte samples with the byte shuffle of SSSE3, for a
// shape of 3-byte samples whose answers change them; nullptr otherwise, and
// on processors of another family. Only for a processor that has SSSE3.
FrameLoop shuffle_frame_loop(const FrameShape& shape);

// Whether this processor has AVX2, whose registers hold 32 bytes.
bool processor_has_wide_vectors();

// The byte-shuffle loop whose mean takes eight frames a step with AVX2,
// for a shape of 3-byte samples that mixes 3 to 5 channels, or stereo
// not narrowed; nullptr otherwise, and on processors of another family.
// Only for a processor that has AVX2.
FrameLoop wide_shuffle_frame_loop(const FrameShape& shape);

// The loop with SSE2, which every x86-64 processor has, for a shape whose
// answers mix 16-bit samples of 2, 4 or 8 channels or 32-bit stereo, or
// narrow 16-bit or 32-bit samples without mixing (halving too where a
// frame is 4, 8 or 16 bytes); nullptr otherwise, and on processors of
// another family.
FrameLoop sse2_frame_loop(const FrameShape& shape);

// Whether this processor has AVX-512 with its byte permutes (VBMI).
bool processor_has_byte_permutes();

// The loop whose mean takes 4 to 16 frames a step with AVX-512's byte
// permutes, for a shape of 2-byte or 3-byte samples or of 32-bit stereo
// whose answers mix (3-byte ones of 3 to 5 channels not halved);
// nullptr otherwise, and on processors of another family. Only for a
// processor that has them.
FrameLoop permute_frame_loop(const FrameShape& shape);

// The permute loop where there is one and the processor has the permutes,
// else the wide shuffle loop where there is one and the processor has AVX2,
// else the shuffle loop where there is one and the processor has SSSE3,
// else the SSE2 loop where there is one, else the portable one.
FrameLoop frame_loop_for(const FrameShape& shape);

}  // namespace zinto
