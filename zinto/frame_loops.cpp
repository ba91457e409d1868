#include "zinto/frame_loops.h"

#include <array>
#include <cassert>
#include <utility>

#include "zinto/frame_block.h"

namespace zinto {

namespace {

// The most channels a frame holds: 16 bytes of 8-bit samples.
inline constexpr unsigned kMostChannels = 16;

template <unsigned kBytesPerSample, unsigned kChannels, unsigned kPasses>
unsigned whole_block(unsigned frames, const FrameShape& shape)
{
    return convert_frames<kBytesPerSample, kChannels, kPasses>(0, frames, shape);
}

template <unsigned kBytesPerSample, unsigned kChannels, unsigned... kPasses>
constexpr std::array<FrameLoop, sizeof...(kPasses)> loops_for_passes(std::integer_sequence<unsigned, kPasses...>)
{
    return {whole_block<kBytesPerSample, kChannels, kPasses>...};
}

// One loop for each set of answers, so that the answers cost no test per frame.
template <unsigned kBytesPerSample, unsigned kChannels>
FrameLoop loop_for_passes(const FrameShape& shape)
{
    static constexpr auto loops =
        loops_for_passes<kBytesPerSample, kChannels>(std::make_integer_sequence<unsigned, kAllPasses + 1>{});
    return loops[shape.passes()];
}

// The mean's loops for a channel count, of any width.
template <unsigned kChannels>
FrameLoop mixing_loop(const FrameShape& shape)
{
    static constexpr std::array<FrameLoop, 4> loops{
        whole_block<0, kChannels, kMixPass>, whole_block<0, kChannels, kMixPass | kNarrowPass>,
        whole_block<0, kChannels, kMixPass | kHalvePass>, whole_block<0, kChannels, kAllPasses>};
    return loops[(shape.to_8bit ? 1 : 0) | (shape.halve_rate ? 2 : 0)];
}

template <unsigned... kOffsets>
FrameLoop mixing_loop_for(const FrameShape& shape, std::integer_sequence<unsigned, kOffsets...>)
{
    using Pick = FrameLoop (*)(const FrameShape&);
    static constexpr std::array<Pick, sizeof...(kOffsets)> picks{mixing_loop<kOffsets + 2>...};
    assert(shape.channels >= 2 && shape.channels <= kMostChannels);
    return picks[shape.channels - 2](shape);
}

}  // namespace

// Loops of known width and channel count for the usual formats. Any other
// takes them from the shape, except that a mean always knows its channel
// count: no frame is divided by a number the compiler does not know.
FrameLoop portable_frame_loop(const FrameShape& shape)
{
    const unsigned b = shape.bytes_per_sample;
    switch (shape.channels) {
    case 1:
        if (b == 1)
            return loop_for_passes<1, 1>(shape);
        if (b == 2)
            return loop_for_passes<2, 1>(shape);
        if (b == 3)
            return loop_for_passes<3, 1>(shape);
        break;
    case 2:
        if (b == 1)
            return loop_for_passes<1, 2>(shape);
        if (b == 2)
            return loop_for_passes<2, 2>(shape);
        if (b == 3)
            return loop_for_passes<3, 2>(shape);
        if (b == 4)
            return loop_for_passes<4, 2>(shape);
        break;
    case 4:
        if (b == 2)
            return loop_for_passes<2, 4>(shape);
        break;
    case 5:
        if (b == 3)
            return loop_for_passes<3, 5>(shape);
        break;
    case 6:
        if (b == 2)
            return loop_for_passes<2, 6>(shape);
        break;
    case 8:
        if (b == 2)
            return loop_for_passes<2, 8>(shape);
        break;
    default: break;
    }
    if (shape.mix_to_mono && shape.channels > 1)
        return mixing_loop_for(shape, std::make_integer_sequence<unsigned, kMostChannels - 1>{});
    return loop_for_passes<0, 0>(shape);
}

FrameLoop frame_loop_for(const FrameShape& shape)
{
    static const bool has_byte_permutes = processor_has_byte_permutes();
    if (has_byte_permutes) {
        if (const FrameLoop loop = permute_frame_loop(shape))
            return loop;
    }
    static const bool has_wide_vectors = processor_has_wide_vectors();
    if (has_wide_vectors) {
        if (const FrameLoop loop = wide_shuffle_frame_loop(shape))
            return loop;
    }
    static const bool has_byte_shuffle = processor_has_byte_shuffle();
    if (has_byte_shuffle) {
        if (const FrameLoop loop = shuffle_frame_loop(shape))
            return loop;
    }
    if (const FrameLoop loop = sse2_frame_loop(shape))
        return loop;
    return portable_frame_loop(shape);
}

}  // namespace zinto
