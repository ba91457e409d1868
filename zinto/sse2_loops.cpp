// Block loops with SSE2, which every x86-64 processor has: means of 16-bit
// samples in 2, 4 or 8 channels and of 32-bit stereo, and narrowing of
// 16-bit and 32-bit samples without mixing. A loop converts the frames it
// can in steps of 8 or 16 output bytes and leaves the last few frames to
// the portable loop; the bytes are the same.
#include "zinto/frame_loops.h"

#include <cstring>

#include "zinto/frame_block.h"
#include "zinto/frame_passes.h"
#include "zinto/storage.h"

#if defined(__x86_64__)
#include <emmintrin.h>
#endif

namespace zinto {

#if defined(__x86_64__)

namespace {

// The mean of signed samples rounded towards minus infinity is their sum
// shifted right arithmetically by log2 of the channel count, with nothing
// offset: the same number as average_wide's. Narrowed, each sample is its
// top byte as a signed number, and the byte stored is that mean with its
// sign bit flipped, as average_8bit's floored mean of the flipped bytes is.
template <unsigned kBytesPerSample, unsigned kChannels, unsigned kPasses>
struct MeanStep {
    static_assert((kBytesPerSample == 2 && (kChannels == 2 || kChannels == 4 || kChannels == 8)) ||
                  (kBytesPerSample == 4 && kChannels == 2));
    static constexpr bool narrows = (kPasses & kNarrowPass) != 0;
    static constexpr bool halves = (kPasses & kHalvePass) != 0;
    static constexpr unsigned frame_bytes = kBytesPerSample * kChannels;
    // Four output frames a step, from four input frames or from eight.
    static constexpr unsigned in_bytes = 4 * frame_bytes * (halves ? 2 : 1);
    static constexpr int shift = kChannels == 2 ? 1 : kChannels == 4 ? 2 : 3;
};

__m128i load16(const std::uint8_t* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); }

// Lanes 0 and 1 of a and b added, 2 and 3 likewise: [a0 + a1, a2 + a3,
// b0 + b1, b2 + b3].
__m128i add_pairs(__m128i a, __m128i b)
{
    const __m128 fa = _mm_castsi128_ps(a);
    const __m128 fb = _mm_castsi128_ps(b);
    const __m128i even = _mm_castps_si128(_mm_shuffle_ps(fa, fb, _MM_SHUFFLE(2, 0, 2, 0)));
    const __m128i odd = _mm_castps_si128(_mm_shuffle_ps(fa, fb, _MM_SHUFFLE(3, 1, 3, 1)));
    return _mm_add_epi32(even, odd);
}

// The 16-bit samples of one load as the mean takes them: whole, or their
// top bytes.
template <bool kNarrows>
__m128i samples_at(const std::uint8_t* at)
{
    const __m128i loaded = load16(at);
    return kNarrows ? _mm_srai_epi16(loaded, 8) : loaded;
}

// The sums of the four frames of a step from at, one frame a 32-bit lane:
// four consecutive frames, or frames 0, 2, 4 and 6 when halving. A load
// of 16 bytes holds four frames of 2 channels, two of 4, one of 8; when
// halving, only the kept frames are loaded where a load holds no more than
// two frames, and of four frames of 2 channels the kept sums are picked.
template <unsigned kChannels, bool kNarrows, bool kHalves>
__m128i step_sums(const std::uint8_t* at)
{
    const __m128i ones = _mm_set1_epi16(1);
    const auto pair_sums = [&](__m128i samples) { return _mm_madd_epi16(samples, ones); };
    const auto loaded = [&](unsigned offset) { return samples_at<kNarrows>(at + offset); };
    if constexpr (kChannels == 2 && !kHalves) {
        return pair_sums(loaded(0));
    } else if constexpr (kChannels == 2) {
        const __m128 first = _mm_castsi128_ps(pair_sums(loaded(0)));
        const __m128 second = _mm_castsi128_ps(pair_sums(loaded(16)));
        return _mm_castps_si128(_mm_shuffle_ps(first, second, _MM_SHUFFLE(2, 0, 2, 0)));
    } else if constexpr (kChannels == 4 && !kHalves) {
        return add_pairs(pair_sums(loaded(0)), pair_sums(loaded(16)));
    } else if constexpr (kChannels == 4) {
        // The low halves of two loads are two kept frames.
        const __m128i first = _mm_unpacklo_epi64(loaded(0), loaded(16));
        const __m128i second = _mm_unpacklo_epi64(loaded(32), loaded(48));
        return add_pairs(pair_sums(first), pair_sums(second));
    } else {
        constexpr unsigned kStep = kHalves ? 32 : 16;
        return add_pairs(add_pairs(pair_sums(loaded(0)), pair_sums(loaded(kStep))),
                         add_pairs(pair_sums(loaded(2 * kStep)), pair_sums(loaded(3 * kStep))));
    }
}

// The means of the four frames of a step of 32-bit stereo, as for 16 bits.
// The sum of two 32-bit samples does not fit 32 bits: the floored mean is
// each halved, plus one where both were odd.
template <bool kNarrows, bool kHalves>
__m128i stereo32_means(const std::uint8_t* at)
{
    // Two frames a load, or one kept frame in each load's low half.
    const __m128i first = kHalves ? _mm_unpacklo_epi64(load16(at), load16(at + 16)) : load16(at);
    const __m128i second = kHalves ? _mm_unpacklo_epi64(load16(at + 32), load16(at + 48)) : load16(at + 16);
    const __m128 ff = _mm_castsi128_ps(first);
    const __m128 fs = _mm_castsi128_ps(second);
    const __m128i left = _mm_castps_si128(_mm_shuffle_ps(ff, fs, _MM_SHUFFLE(2, 0, 2, 0)));
    const __m128i right = _mm_castps_si128(_mm_shuffle_ps(ff, fs, _MM_SHUFFLE(3, 1, 3, 1)));
    if constexpr (kNarrows)
        return _mm_srai_epi32(_mm_add_epi32(_mm_srai_epi32(left, 24), _mm_srai_epi32(right, 24)), 1);
    const __m128i both_odd = _mm_and_si128(_mm_and_si128(left, right), _mm_set1_epi32(1));
    return _mm_add_epi32(_mm_add_epi32(_mm_srai_epi32(left, 1), _mm_srai_epi32(right, 1)), both_odd);
}

// The floored means of a step's four output frames, one a 32-bit lane.
template <unsigned kBytesPerSample, unsigned kChannels, unsigned kPasses>
__m128i step_means(const std::uint8_t* at)
{
    using Step = MeanStep<kBytesPerSample, kChannels, kPasses>;
    if constexpr (kBytesPerSample == 4)
        return stereo32_means<Step::narrows, Step::halves>(at);
    else
        return _mm_srai_epi32(step_sums<kChannels, Step::narrows, Step::halves>(at), Step::shift);
}

// Mixes, narrowed or not, halved or not, and returns the output frames done:
// two steps of four frames at a time, packed and stored together.
template <unsigned kBytesPerSample, unsigned kChannels, unsigned kPasses>
unsigned mean_frames(unsigned frames)
{
    using Step = MeanStep<kBytesPerSample, kChannels, kPasses>;
    unsigned done = 0;
    std::size_t in_at = 0;
    while (done + 8 <= frames && in_at + 2 * Step::in_bytes <= kInputBufferSize) {
        const __m128i first = step_means<kBytesPerSample, kChannels, kPasses>(input_buffer + in_at);
        const __m128i second = step_means<kBytesPerSample, kChannels, kPasses>(input_buffer + in_at + Step::in_bytes);
        // Each mean fits its sample's width, so packing saturates nothing.
        if constexpr (Step::narrows) {
            const __m128i words = _mm_packs_epi32(first, second);
            const __m128i bytes = _mm_xor_si128(_mm_packs_epi16(words, words), _mm_set1_epi8(static_cast<char>(kSignFlip)));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(output_buffer + done), bytes);
        } else if constexpr (kBytesPerSample == 2) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(output_buffer + std::size_t{done} * 2),
                             _mm_packs_epi32(first, second));
        } else {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(output_buffer + std::size_t{done} * 4), first);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(output_buffer + std::size_t{done} * 4 + 16), second);
        }
        done += 8;
        in_at += 2 * Step::in_bytes;
    }
    return done;
}

template <unsigned kBytesPerSample, unsigned kChannels, unsigned kPasses>
unsigned sse2_block(unsigned frames, const FrameShape& shape)
{
    const unsigned done = mean_frames<kBytesPerSample, kChannels, kPasses>(frames);
    convert_frames<kBytesPerSample, kChannels, kPasses>(done, frames - done, shape);
    return frames * shape.block_align;
}

// 16 bytes of the samples of the kept frames from at: the next 16 bytes,
// or when halving, the first frame of each pair in the next 32.
template <unsigned kFrameBytes, bool kHalves>
__m128i kept_samples(const std::uint8_t* at)
{
    if constexpr (!kHalves) {
        return load16(at);
    } else if constexpr (kFrameBytes == 4) {
        const __m128 first = _mm_castsi128_ps(load16(at));
        const __m128 second = _mm_castsi128_ps(load16(at + 16));
        return _mm_castps_si128(_mm_shuffle_ps(first, second, _MM_SHUFFLE(2, 0, 2, 0)));
    } else if constexpr (kFrameBytes == 8) {
        return _mm_unpacklo_epi64(load16(at), load16(at + 16));
    } else {
        static_assert(kFrameBytes == 16);
        return load16(at);
    }
}

// Narrows without mixing: each sample's top byte with its sign bit
// flipped, as narrow_to_8bit takes it, 16 output bytes a step (16 samples
// in a row, or of the kept frames when halving). Returns the output
// frames done: those whose bytes the steps stored whole.
template <unsigned kBytesPerSample, unsigned kFrameBytes, bool kHalves>
unsigned narrowed_frames(unsigned frames, unsigned channels)
{
    static_assert(kBytesPerSample == 2 || kBytesPerSample == 4);
    constexpr unsigned kLoads = kBytesPerSample;  // of 16 kept bytes each
    constexpr std::size_t kLoadStep = kHalves ? 32 : 16;
    const __m128i flip = _mm_set1_epi8(static_cast<char>(kSignFlip));
    const std::size_t out_end = std::size_t{frames} * channels;
    std::size_t out_at = 0;
    std::size_t in_at = 0;
    while (out_at + 16 <= out_end && in_at + kLoads * kLoadStep <= kInputBufferSize) {
        // The top bytes as signed numbers, which packing keeps as they are.
        __m128i tops[kLoads];
        for (unsigned l = 0; l < kLoads; ++l) {
            const __m128i samples = kept_samples<kFrameBytes, kHalves>(input_buffer + in_at + l * kLoadStep);
            tops[l] = kBytesPerSample == 2 ? _mm_srai_epi16(samples, 8) : _mm_srai_epi32(samples, 24);
        }
        __m128i bytes;
        if constexpr (kBytesPerSample == 2)
            bytes = _mm_packs_epi16(tops[0], tops[1]);
        else
            bytes = _mm_packs_epi16(_mm_packs_epi32(tops[0], tops[1]), _mm_packs_epi32(tops[2], tops[3]));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(output_buffer + out_at), _mm_xor_si128(bytes, flip));
        out_at += 16;
        in_at += kLoads * kLoadStep;
    }
    return static_cast<unsigned>(out_at / channels);
}

// kChannels 0 (any count) where the frames are not halved.
template <unsigned kBytesPerSample, unsigned kChannels, unsigned kPasses>
unsigned narrowing_block(unsigned frames, const FrameShape& shape)
{
    constexpr bool halves = (kPasses & kHalvePass) != 0;
    static_assert(halves == (kChannels != 0));
    const unsigned done = narrowed_frames<kBytesPerSample, kBytesPerSample * kChannels, halves>(frames, shape.channels);
    convert_frames<kBytesPerSample, kChannels, kPasses>(done, frames - done, shape);
    return frames * shape.block_align;
}

// Halving keeps frames of 4, 8 or 16 bytes.
template <unsigned kBytesPerSample>
FrameLoop narrowing_loop_for(const FrameShape& shape)
{
    if (shape.passes() == kNarrowPass)
        return narrowing_block<kBytesPerSample, 0, kNarrowPass>;
    constexpr unsigned kBoth = kNarrowPass | kHalvePass;
    switch (shape.channels * kBytesPerSample) {
    case 4: return narrowing_block<kBytesPerSample, 4 / kBytesPerSample, kBoth>;
    case 8: return narrowing_block<kBytesPerSample, 8 / kBytesPerSample, kBoth>;
    case 16: return narrowing_block<kBytesPerSample, 16 / kBytesPerSample, kBoth>;
    default: return nullptr;
    }
}

template <unsigned kBytesPerSample, unsigned kChannels>
FrameLoop sse2_loop_for(const FrameShape& shape)
{
    switch (shape.passes()) {
    case kMixPass: return sse2_block<kBytesPerSample, kChannels, kMixPass>;
    case kMixPass | kNarrowPass: return sse2_block<kBytesPerSample, kChannels, kMixPass | kNarrowPass>;
    case kMixPass | kHalvePass: return sse2_block<kBytesPerSample, kChannels, kMixPass | kHalvePass>;
    case kAllPasses: return sse2_block<kBytesPerSample, kChannels, kAllPasses>;
    default: return nullptr;
    }
}

}  // namespace

FrameLoop sse2_frame_loop(const FrameShape& shape)
{
    if (shape.passes() == kNarrowPass || shape.passes() == (kNarrowPass | kHalvePass)) {
        if (shape.bytes_per_sample == 2)
            return narrowing_loop_for<2>(shape);
        return shape.bytes_per_sample == 4 ? narrowing_loop_for<4>(shape) : nullptr;
    }
    if (shape.bytes_per_sample == 4)
        return shape.channels == 2 ? sse2_loop_for<4, 2>(shape) : nullptr;
    if (shape.bytes_per_sample != 2)
        return nullptr;
    switch (shape.channels) {
    case 2: return sse2_loop_for<2, 2>(shape);
    case 4: return sse2_loop_for<2, 4>(shape);
    case 8: return sse2_loop_for<2, 8>(shape);
    default: return nullptr;
    }
}

#else

FrameLoop sse2_frame_loop(const FrameShape&) { return nullptr; }

#endif

}  // namespace zinto
