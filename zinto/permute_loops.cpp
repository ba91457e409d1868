// Block loops that mix 2-byte and 3-byte samples, and 32-bit stereo, on
// processors with AVX-512's byte permute of two registers (VBMI), which
// takes any of their 128 bytes to any place of a third. A step converts as many output frames
// as lie in 128 bytes of input (16, 8 or 4): a few permutes take all their
// samples into 32-bit lanes, channel after channel (lane c x frames + f
// holds channel c of frame f), each with its sign bit flipped (the top byte
// alone, when narrowing), so that the floored mean of the lanes is the
// floored mean of the samples, as in average_wide and average_8bit. Adding
// the registers, and then their halves and quarters where one holds two or
// four channels, leaves frame f's sum in lane f. The last step of a block
// stores only the frames it has; the bytes are those of the portable loop.
#include "zinto/frame_loops.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

#include "zinto/frame_block.h"
#include "zinto/frame_passes.h"
#include "zinto/storage.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace zinto {

#if defined(__x86_64__)

namespace {

inline constexpr unsigned kMostChannels = 8;

template <unsigned kSampleBytes, unsigned kChannels, unsigned kPasses>
struct PermuteStep {
    static constexpr bool narrows = (kPasses & kNarrowPass) != 0;
    static constexpr unsigned frame_bytes = kSampleBytes * kChannels;
    static constexpr unsigned in_step = frame_bytes * ((kPasses & kHalvePass) != 0 ? 2 : 1);
    // Whether the frame is one the program takes (16 bytes at most) and a
    // step of four frames lies in 128 bytes; whether the mean of the
    // largest sum divides exactly (floor_reciprocal).
    static constexpr bool fits = frame_bytes <= 16 && 3 * in_step + frame_bytes <= 128;
    // Four 3-byte frames a step (3 to 5 channels halved) leave more than a
    // third of the lanes empty and are no faster than AVX2's shuffles.
    static constexpr bool pays = kSampleBytes != 3 || 7 * in_step + frame_bytes <= 128;
    static constexpr unsigned frames = 15 * in_step + frame_bytes <= 128 ? 16 : 7 * in_step + frame_bytes <= 128 ? 8 : 4;
    static constexpr unsigned registers = (frames * kChannels + 15) / 16;
    static constexpr unsigned out_sample = narrows ? 1 : kSampleBytes;
    static constexpr std::uint32_t lane_flip = narrows ? kSignFlip : 1u << (8 * kSampleBytes - 1);
    static constexpr std::uint64_t largest_sum = kChannels * (narrows ? 0xFFull : (1ull << (8 * kSampleBytes)) - 1);
    static constexpr bool power_of_two = (kChannels & (kChannels - 1)) == 0;
    static constexpr int shift = kChannels == 2 ? 1 : kChannels == 4 ? 2 : 3;
    static constexpr std::uint32_t reciprocal = floor_reciprocal(kChannels);
    static constexpr bool divides = power_of_two || largest_sum * kChannels < (std::uint64_t{1} << 32);
};

struct Bytes64 {
    std::array<std::uint8_t, 64> bytes{};
    std::uint64_t used = 0;  // a bit for each byte that a permute fills
};

// Register r's permute of the step's 128 bytes, and the flip of its lanes
// that hold a sample.
template <unsigned kSampleBytes, unsigned kChannels, unsigned kPasses>
constexpr std::pair<Bytes64, Bytes64> lane_permute(unsigned r)
{
    using Step = PermuteStep<kSampleBytes, kChannels, kPasses>;
    Bytes64 permute;
    Bytes64 flip;
    for (unsigned lane = 0; lane < 16; ++lane) {
        const unsigned ch = (16 * r + lane) / Step::frames;
        const unsigned frame = (16 * r + lane) % Step::frames;
        if (ch >= kChannels)
            continue;
        for (unsigned i = 0; i < 4; ++i) {
            const unsigned byte = Step::narrows ? kSampleBytes - 1 : i;
            if (Step::narrows ? i == 0 : i < kSampleBytes) {
                permute.bytes[4 * lane + i] = static_cast<std::uint8_t>(frame * Step::in_step + kSampleBytes * ch + byte);
                permute.used |= std::uint64_t{1} << (4 * lane + i);
            }
            flip.bytes[4 * lane + i] = static_cast<std::uint8_t>(Step::lane_flip >> (8 * i));
        }
    }
    return {permute, flip};
}

template <unsigned kSampleBytes, unsigned kChannels, unsigned kPasses, std::size_t... kRegisters>
constexpr auto lane_permutes(std::index_sequence<kRegisters...>)
{
    return std::array{lane_permute<kSampleBytes, kChannels, kPasses>(kRegisters)...};
}

// The low out_sample bytes of lanes 0 to frames - 1, packed.
template <unsigned kSampleBytes, unsigned kChannels, unsigned kPasses>
constexpr Bytes64 pack_frame_lanes()
{
    using Step = PermuteStep<kSampleBytes, kChannels, kPasses>;
    Bytes64 pack;
    for (unsigned j = 0; j < Step::frames * Step::out_sample; ++j) {
        pack.bytes[j] = static_cast<std::uint8_t>(4 * (j / Step::out_sample) + j % Step::out_sample);
        pack.used |= std::uint64_t{1} << j;
    }
    return pack;
}

#define ZINTO_PERMUTES "avx512f,avx512bw,avx512vl,avx512vbmi"

// GCC 12's AVX-512 operations start their results from a register left
// undefined on purpose, which it then warns of as maybe used uninitialised
// wherever they are inlined. Clang has no such warning.
#pragma GCC diagnostic push
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

[[gnu::target(ZINTO_PERMUTES)]] inline __m512i load64(const std::uint8_t* at) { return _mm512_loadu_si512(at); }

// Mixes, narrowed or halved or not, and returns the output frames done:
// all of them, but where a step's 128 bytes would reach past the input
// buffer.
template <unsigned kSampleBytes, unsigned kChannels, unsigned kPasses>
[[gnu::target(ZINTO_PERMUTES)]] unsigned permuted_mean_frames(unsigned frames)
{
    using Step = PermuteStep<kSampleBytes, kChannels, kPasses>;
    static constexpr auto kLanes =
        lane_permutes<kSampleBytes, kChannels, kPasses>(std::make_index_sequence<Step::registers>{});
    static constexpr Bytes64 kPack = pack_frame_lanes<kSampleBytes, kChannels, kPasses>();
    __m512i permutes[Step::registers];
    __m512i flips[Step::registers];
    for (unsigned r = 0; r < Step::registers; ++r) {
        permutes[r] = load64(kLanes[r].first.bytes.data());
        flips[r] = load64(kLanes[r].second.bytes.data());
    }
    const __m512i pack = load64(kPack.bytes.data());
    const __m512i reciprocal = _mm512_set1_epi32(static_cast<int>(Step::reciprocal));
    const __m512i odd_lanes = _mm512_set1_epi64(static_cast<long long>(0xFFFFFFFF00000000u));
    const __m512i out_flip = _mm512_set1_epi32(Step::narrows ? 0 : static_cast<int>(Step::lane_flip));
    constexpr std::size_t kStepBytes = std::size_t{Step::frames} * Step::in_step;

    unsigned done = 0;
    std::size_t in_at = 0;
    while (done < frames && in_at + 128 <= kInputBufferSize) {
        const __m512i low = load64(input_buffer + in_at);
        const __m512i high = load64(input_buffer + in_at + 64);
        __m512i sums = _mm512_setzero_si512();
        for (unsigned r = 0; r < Step::registers; ++r) {
            const __m512i lanes = _mm512_maskz_permutex2var_epi8(kLanes[r].first.used, low, permutes[r], high);
            sums = _mm512_add_epi32(sums, _mm512_xor_si512(lanes, flips[r]));
        }
        if constexpr (Step::frames <= 8)
            sums = _mm512_add_epi32(sums, _mm512_shuffle_i32x4(sums, sums, _MM_SHUFFLE(1, 0, 3, 2)));
        if constexpr (Step::frames <= 4)
            sums = _mm512_add_epi32(sums, _mm512_shuffle_i32x4(sums, sums, _MM_SHUFFLE(2, 3, 0, 1)));
        __m512i means;
        if constexpr (Step::power_of_two) {
            means = _mm512_srli_epi32(sums, Step::shift);
        } else {
            const __m512i even = _mm512_srli_epi64(_mm512_mul_epu32(sums, reciprocal), 32);
            const __m512i odd = _mm512_and_si512(_mm512_mul_epu32(_mm512_srli_epi64(sums, 32), reciprocal), odd_lanes);
            means = _mm512_or_si512(even, odd);
        }
        means = _mm512_permutexvar_epi8(pack, _mm512_xor_si512(means, out_flip));
        // The block's last step stores only the frames that it has.
        const unsigned stored = std::min(Step::frames, frames - done);
        const std::uint64_t mask =
            stored == Step::frames ? kPack.used : (std::uint64_t{1} << (stored * Step::out_sample)) - 1;
        _mm512_mask_storeu_epi8(output_buffer + std::size_t{done} * Step::out_sample, mask, means);
        done += stored;
        in_at += kStepBytes;
    }
    return done;
}

// 32-bit stereo: the sum of two samples does not fit a lane, so the mean
// is each sample halved, plus one where both were odd (narrowed: the top
// bytes' sum halved), as average_wide and the SSE2 loop take it. A step's
// two permutes of 32-bit lanes take the left and the right samples of 16
// output frames from 128 bytes (8 when halving).
template <unsigned kPasses>
[[gnu::target(ZINTO_PERMUTES)]] unsigned stereo32_mean_frames(unsigned frames)
{
    constexpr bool kNarrows = (kPasses & kNarrowPass) != 0;
    constexpr bool kHalves = (kPasses & kHalvePass) != 0;
    constexpr unsigned kFrames = kHalves ? 8 : 16;
    constexpr unsigned kOutSample = kNarrows ? 1 : 4;
    constexpr unsigned kLaneStep = kHalves ? 4 : 2;  // lanes from one kept frame to the next
    alignas(64) std::array<std::uint32_t, 16> left_lanes{};
    alignas(64) std::array<std::uint32_t, 16> right_lanes{};
    for (unsigned f = 0; f < 16; ++f) {
        left_lanes[f] = (kLaneStep * f) % 32;
        right_lanes[f] = (kLaneStep * f + 1) % 32;
    }
    const __m512i left_permute = _mm512_load_si512(left_lanes.data());
    const __m512i right_permute = _mm512_load_si512(right_lanes.data());
    const __m512i ones = _mm512_set1_epi32(1);
    constexpr unsigned kStepBytes = kFrames * kOutSample;
    constexpr std::uint64_t kFull = kStepBytes == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << kStepBytes) - 1;

    unsigned done = 0;
    std::size_t in_at = 0;
    while (done < frames && in_at + 128 <= kInputBufferSize) {
        const __m512i low = load64(input_buffer + in_at);
        const __m512i high = load64(input_buffer + in_at + 64);
        const __m512i left = _mm512_permutex2var_epi32(low, left_permute, high);
        const __m512i right = _mm512_permutex2var_epi32(low, right_permute, high);
        const unsigned stored = std::min(kFrames, frames - done);
        const std::uint64_t mask = stored == kFrames ? kFull : (std::uint64_t{1} << (stored * kOutSample)) - 1;
        std::uint8_t* out = output_buffer + std::size_t{done} * kOutSample;
        if constexpr (kNarrows) {
            const __m512i means =
                _mm512_srai_epi32(_mm512_add_epi32(_mm512_srai_epi32(left, 24), _mm512_srai_epi32(right, 24)), 1);
            const __m128i bytes = _mm_xor_si128(_mm512_cvtepi32_epi8(means), _mm_set1_epi8(static_cast<char>(kSignFlip)));
            _mm_mask_storeu_epi8(out, static_cast<__mmask16>(mask), bytes);
        } else {
            const __m512i both_odd = _mm512_and_si512(_mm512_and_si512(left, right), ones);
            const __m512i means =
                _mm512_add_epi32(_mm512_add_epi32(_mm512_srai_epi32(left, 1), _mm512_srai_epi32(right, 1)), both_odd);
            _mm512_mask_storeu_epi8(out, mask, means);
        }
        done += stored;
        in_at += std::size_t{kFrames} * 8 * (kHalves ? 2 : 1);
    }
    return done;
}

#pragma GCC diagnostic pop

template <unsigned kSampleBytes, unsigned kChannels, unsigned kPasses>
unsigned permute_block(unsigned frames, const FrameShape& shape)
{
    unsigned done = 0;
    if constexpr (kSampleBytes == 4)
        done = stereo32_mean_frames<kPasses>(frames);
    else
        done = permuted_mean_frames<kSampleBytes, kChannels, kPasses>(frames);
    convert_frames<kSampleBytes, kChannels, kPasses>(done, frames - done, shape);
    return frames * shape.block_align;
}

// A loop for each set of answers that mixes, where its steps fit.
template <unsigned kSampleBytes, unsigned kChannels, unsigned kPasses>
constexpr FrameLoop permute_loop()
{
    constexpr bool mixes = (kPasses & kMixPass) != 0 && kChannels > 1;
    if constexpr (kSampleBytes == 4) {
        if constexpr (mixes && kChannels == 2)
            return permute_block<kSampleBytes, kChannels, kPasses>;
        else
            return nullptr;
    } else {
        using Step = PermuteStep<kSampleBytes, kChannels, kPasses>;
        if constexpr (mixes && Step::fits && Step::divides && Step::pays)
            return permute_block<kSampleBytes, kChannels, kPasses>;
        else
            return nullptr;
    }
}

template <unsigned kSampleBytes, unsigned kChannels, unsigned... kPasses>
constexpr std::array<FrameLoop, sizeof...(kPasses)> permute_loops_for(std::integer_sequence<unsigned, kPasses...>)
{
    return {permute_loop<kSampleBytes, kChannels, kPasses>()...};
}

template <unsigned kSampleBytes, unsigned... kOffsets>
constexpr auto permute_table(std::integer_sequence<unsigned, kOffsets...>)
{
    return std::array{
        permute_loops_for<kSampleBytes, kOffsets + 1>(std::make_integer_sequence<unsigned, kAllPasses + 1>{})...};
}

}  // namespace

bool processor_has_byte_permutes()
{
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi");
}

FrameLoop permute_frame_loop(const FrameShape& shape)
{
    static constexpr auto two_byte = permute_table<2>(std::make_integer_sequence<unsigned, kMostChannels>{});
    static constexpr auto three_byte = permute_table<3>(std::make_integer_sequence<unsigned, kMostChannels>{});
    static constexpr auto four_byte = permute_table<4>(std::make_integer_sequence<unsigned, 2>{});
    if (shape.channels < 1 || shape.channels > kMostChannels)
        return nullptr;
    switch (shape.bytes_per_sample) {
    case 2: return two_byte[shape.channels - 1][shape.passes()];
    case 3: return three_byte[shape.channels - 1][shape.passes()];
    case 4: return shape.channels <= 2 ? four_byte[shape.channels - 1][shape.passes()] : nullptr;
    default: return nullptr;
    }
}

#else

bool processor_has_byte_permutes() { return false; }

FrameLoop permute_frame_loop(const FrameShape&) { return nullptr; }

#endif

}  // namespace zinto
