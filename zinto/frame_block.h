// The portable block loop: the per-frame passes run over a run of frames of
// input_buffer, with the frame's shape and the answers known at compile
// time where the template arguments give them.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstring>
#include <type_traits>

#include "zinto/frame_loops.h"
#include "zinto/frame_passes.h"
#include "zinto/storage.h"

namespace zinto {

// Converts output frames first to first + frames - 1 and returns the bytes
// stored for them. A width or channel count given as a template argument
// (0: taken from the shape) makes every inner loop one of known length, so
// that the compiler unrolls it and, where the frame's layout allows, works
// on several frames at once; a known channel count also turns the mean's
// division into a multiplication. The results are the same.
template <unsigned kBytesPerSample, unsigned kChannels, unsigned kPasses>
unsigned convert_frames(unsigned first, unsigned frames, const FrameShape& shape)
{
    const unsigned bytes_per_sample = kBytesPerSample ? kBytesPerSample : shape.bytes_per_sample;
    const unsigned channels = kChannels ? kChannels : shape.channels;
    constexpr bool to_8bit = (kPasses & kNarrowPass) != 0;
    constexpr bool mix_to_mono = (kPasses & kMixPass) != 0;
    constexpr bool halve_rate = (kPasses & kHalvePass) != 0;
    assert(bytes_per_sample == shape.bytes_per_sample && channels == shape.channels);
    assert(kPasses == shape.passes());

    // Narrowing does nothing to bytes, mixing nothing to one channel.
    const bool narrows = to_8bit && bytes_per_sample > 1;
    const bool mixes = mix_to_mono && channels > 1;
    const std::size_t frame_size = bytes_per_sample * channels;
    const std::size_t in_step = halve_rate ? 2 * frame_size : frame_size;
    const std::size_t out_step = mixes ? (narrows ? 1 : bytes_per_sample) : (narrows ? channels : frame_size);
    assert(out_step == shape.block_align);
    const std::uint8_t* in = input_buffer + first * in_step;
    std::uint8_t* out = output_buffer + first * out_step;

    if (!narrows && !mixes) {
        if (!halve_rate) {
            std::memcpy(out, in, frames * frame_size);
        } else {
            for (std::size_t n = 0; n < frames; ++n)
                for (std::size_t i = 0; i < frame_size; ++i)
                    out[n * out_step + i] = in[n * in_step + i];
        }
    } else if (!mixes) {
        for (std::size_t n = 0; n < frames; ++n)
            narrow_to_8bit(out + n * out_step, in + n * in_step, bytes_per_sample, channels);
    } else if (narrows || bytes_per_sample == 1) {
        for (std::size_t n = 0; n < frames; ++n)
            out[n] = average_8bit(in + n * in_step, bytes_per_sample, channels);
    } else {
        // A sum of two or three bytes per sample fits 32 bits, which the
        // compiler can handle four at a time.
        using Sum = std::conditional_t<kBytesPerSample == 2 || kBytesPerSample == 3, std::uint32_t, std::uint64_t>;
        for (std::size_t n = 0; n < frames; ++n)
            average_wide<Sum>(out + n * out_step, in + n * in_step, bytes_per_sample, channels);
    }
    return static_cast<unsigned>(frames * out_step);
}

}  // namespace zinto
