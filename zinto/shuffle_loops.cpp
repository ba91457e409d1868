// Block loops for 3-byte samples on processors with SSSE3, whose byte
// shuffle takes any bytes of a 16-byte register to any places of another,
// and with AVX2, whose 32-byte registers shuffle each 16-byte half so. A
// loop converts the frames it can in steps of whole frames and leaves the
// last few to the narrower loop and then the portable one; the bytes are
// the same.
#include "zinto/frame_loops.h"

#include <array>
#include <cstring>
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

inline constexpr unsigned kSampleBytes = 3;
inline constexpr unsigned kMostChannels = 5;  // of 3-byte samples in a frame
// A shuffle index with its top bit set yields a zero byte.
inline constexpr std::uint8_t kZeroByte = 0x80;

using Bytes16 = std::array<std::uint8_t, 16>;

template <unsigned kChannels, unsigned kPasses>
constexpr unsigned input_step()
{
    return kSampleBytes * kChannels * ((kPasses & kHalvePass) != 0 ? 2 : 1);
}

// A loop that keeps whole bytes (narrowing, or halving alone) stores up to
// 16 output bytes a step, each taken from one of the input registers that
// the step's frames lie in.
template <unsigned kChannels, unsigned kPasses>
struct GatherStep {
    static constexpr bool narrows = (kPasses & kNarrowPass) != 0;
    static constexpr unsigned in_step = input_step<kChannels, kPasses>();
    static constexpr unsigned out_frame = narrows ? kChannels : kSampleBytes * kChannels;
    static constexpr unsigned frames = 16 / out_frame;
    static constexpr unsigned out_bytes = frames * out_frame;
    static constexpr unsigned span = (frames - 1) * in_step + kSampleBytes * kChannels;
    static constexpr unsigned registers = (span + 15) / 16;
};

// Where output byte j of a step comes from, counted from the step's first
// input byte: a sample's top byte when narrowing, else the frame's bytes.
template <unsigned kChannels, unsigned kPasses>
constexpr unsigned gather_source(unsigned j)
{
    using Step = GatherStep<kChannels, kPasses>;
    const unsigned frame = j / Step::out_frame;
    const unsigned k = j % Step::out_frame;
    return frame * Step::in_step + (Step::narrows ? kSampleBytes * k + kSampleBytes - 1 : k);
}

template <unsigned kChannels, unsigned kPasses>
constexpr auto gather_masks()
{
    using Step = GatherStep<kChannels, kPasses>;
    std::array<Bytes16, Step::registers> masks{};
    for (unsigned r = 0; r < Step::registers; ++r) {
        for (unsigned j = 0; j < 16; ++j) {
            const unsigned from = gather_source<kChannels, kPasses>(j);
            const bool here = j < Step::out_bytes && from >= 16 * r && from < 16 * r + 16;
            masks[r][j] = here ? static_cast<std::uint8_t>(from - 16 * r) : kZeroByte;
        }
    }
    return masks;
}

[[gnu::target("ssse3")]] inline __m128i load16(const std::uint8_t* at)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

// The 16 bytes of a gather step from at: each register's bytes put in
// their places by its mask, the others' places left zero.
template <unsigned kRegisters>
[[gnu::target("ssse3")]] inline __m128i gathered(const std::uint8_t* at, const __m128i* masks)
{
    __m128i bytes = _mm_shuffle_epi8(load16(at), masks[0]);
    for (unsigned r = 1; r < kRegisters; ++r)
        bytes = _mm_or_si128(bytes, _mm_shuffle_epi8(load16(at + 16 * r), masks[r]));
    return bytes;
}

// Narrows, or keeps every other frame, and returns the output frames done.
template <unsigned kChannels, unsigned kPasses>
[[gnu::target("ssse3")]] unsigned gather_frames(unsigned frames)
{
    using Step = GatherStep<kChannels, kPasses>;
    static constexpr auto kMasks = gather_masks<kChannels, kPasses>();
    __m128i masks[Step::registers];
    for (unsigned r = 0; r < Step::registers; ++r)
        masks[r] = load16(kMasks[r].data());
    const __m128i flip = _mm_set1_epi8(static_cast<char>(Step::narrows ? kSignFlip : 0));

    // Each step reads its registers whole and stores 16 bytes: both stay
    // inside the buffers, and the store inside this block's output.
    const std::size_t out_end = std::size_t{frames} * Step::out_frame;
    unsigned done = 0;
    std::size_t in_at = 0;
    std::size_t out_at = 0;
    while (out_at + 16 <= out_end && in_at + 16 * Step::registers <= kInputBufferSize) {
        const __m128i bytes = gathered<Step::registers>(input_buffer + in_at, masks);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(output_buffer + out_at), _mm_xor_si128(bytes, flip));
        done += Step::frames;
        in_at += Step::frames * Step::in_step;
        out_at += Step::out_bytes;
    }
    return done;
}

// Stereo mixed and narrowed: the narrowing's gather of both channels' top
// bytes, eight frames a step, then each frame's floored mean of its two
// flipped bytes in a 16-bit lane, as average_8bit takes it.
template <unsigned kPasses>
[[gnu::target("ssse3")]] unsigned narrowed_stereo_means(unsigned frames)
{
    constexpr unsigned kNarrowing = kPasses & ~kMixPass;
    using Step = GatherStep<2, kNarrowing>;
    static_assert(Step::narrows && Step::frames == 8);
    static constexpr auto kMasks = gather_masks<2, kNarrowing>();
    __m128i masks[Step::registers];
    for (unsigned r = 0; r < Step::registers; ++r)
        masks[r] = load16(kMasks[r].data());
    const __m128i flip = _mm_set1_epi8(static_cast<char>(kSignFlip));
    const __m128i low_bytes = _mm_set1_epi16(0x00FF);

    unsigned done = 0;
    std::size_t in_at = 0;
    while (done + Step::frames <= frames && in_at + 16 * Step::registers <= kInputBufferSize) {
        const __m128i bytes = _mm_xor_si128(gathered<Step::registers>(input_buffer + in_at, masks), flip);
        const __m128i sums = _mm_add_epi16(_mm_and_si128(bytes, low_bytes), _mm_srli_epi16(bytes, 8));
        const __m128i means = _mm_packus_epi16(_mm_srli_epi16(sums, 1), _mm_setzero_si128());
        _mm_storel_epi64(reinterpret_cast<__m128i*>(output_buffer + done), means);
        done += Step::frames;
        in_at += Step::frames * Step::in_step;
    }
    return done;
}

// The mean works on four frames a step. Each load takes 16 bytes from a
// frame's first byte and its samples are shuffled into 32-bit lanes: a
// frame of two channels together with the next frame where that lies in
// the same 16 bytes (no halving), else channels 0 to 3 of one frame into
// one register and channel 4 into a second. Each lane then holds its
// sample with the sign bit flipped (the top byte alone, when narrowing), so
// that the floored mean of the lanes is the floored mean of the samples, as
// in average_wide and average_8bit.
template <unsigned kChannels, unsigned kPasses>
struct MeanStep {
    static constexpr bool narrows = (kPasses & kNarrowPass) != 0;
    static constexpr unsigned in_step = input_step<kChannels, kPasses>();
    static constexpr bool pairs = kChannels == 2 && in_step + kSampleBytes * kChannels <= 16;
    static constexpr unsigned frames_per_load = pairs ? 2 : 1;
    static constexpr unsigned loads = 4 / frames_per_load;
    static constexpr unsigned out_sample = narrows ? 1 : kSampleBytes;
    static constexpr std::uint32_t lane_flip = narrows ? kSignFlip : 1u << (8 * kSampleBytes - 1);
    static constexpr std::uint32_t largest_sum = kChannels * (narrows ? 0xFFu : (1u << (8 * kSampleBytes)) - 1);
    static constexpr bool power_of_two = (kChannels & (kChannels - 1)) == 0;
    static constexpr int shift = kChannels == 4 ? 2 : 1;
    static constexpr std::uint32_t reciprocal = floor_reciprocal(kChannels);
    static_assert(std::uint64_t{largest_sum} * kChannels < (std::uint64_t{1} << 32),
                  "the reciprocal divides every sum exactly");
};

// The shuffle that fills the lanes of one register from a load, starting
// with channel first of the load's first frame, and the flip of each lane
// that holds a sample.
template <unsigned kChannels, unsigned kPasses>
constexpr std::pair<Bytes16, Bytes16> lane_shuffle(unsigned first)
{
    using Step = MeanStep<kChannels, kPasses>;
    Bytes16 mask{};
    Bytes16 flip{};
    for (unsigned lane = 0; lane < 4; ++lane) {
        const unsigned frame = Step::pairs ? lane / kChannels : 0;
        const unsigned ch = Step::pairs ? lane % kChannels : first + lane;
        const bool holds = ch < kChannels;
        for (unsigned i = 0; i < 4; ++i) {
            const unsigned byte = Step::narrows ? kSampleBytes - 1 : i;
            const bool used = holds && (Step::narrows ? i == 0 : i < kSampleBytes);
            mask[4 * lane + i] =
                used ? static_cast<std::uint8_t>(frame * Step::in_step + kSampleBytes * ch + byte) : kZeroByte;
            flip[4 * lane + i] = static_cast<std::uint8_t>(holds ? Step::lane_flip >> (8 * i) : 0);
        }
    }
    return {mask, flip};
}

// The low out_sample bytes of each 32-bit lane, packed.
template <unsigned kChannels, unsigned kPasses>
constexpr Bytes16 pack_lanes()
{
    using Step = MeanStep<kChannels, kPasses>;
    Bytes16 mask{};
    for (unsigned j = 0; j < 16; ++j) {
        const bool used = j < 4 * Step::out_sample;
        mask[j] = used ? static_cast<std::uint8_t>(4 * (j / Step::out_sample) + j % Step::out_sample) : kZeroByte;
    }
    return mask;
}

// Stores the four means that a pack left at the start of packed: a byte
// each when narrowing, else three.
template <bool kNarrows>
inline void store_four_means(std::uint8_t* out, __m128i packed)
{
    if constexpr (kNarrows) {
        const auto four = static_cast<std::uint32_t>(_mm_cvtsi128_si32(packed));
        std::memcpy(out, &four, 4);
    } else {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out), packed);
        const auto last = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(packed, 8)));
        std::memcpy(out + 8, &last, 4);
    }
}

// Mixes, narrowed or not, from output frame start on, and returns the
// output frames done.
template <unsigned kChannels, unsigned kPasses>
[[gnu::target("ssse3")]] unsigned mean_frames(unsigned start, unsigned frames)
{
    using Step = MeanStep<kChannels, kPasses>;
    static constexpr auto kLow = lane_shuffle<kChannels, kPasses>(0);
    static constexpr auto kHigh = lane_shuffle<kChannels, kPasses>(4);
    static constexpr Bytes16 kPack = pack_lanes<kChannels, kPasses>();
    const __m128i low_mask = load16(kLow.first.data());
    const __m128i low_flip = load16(kLow.second.data());
    const __m128i high_mask = load16(kHigh.first.data());
    const __m128i high_flip = load16(kHigh.second.data());
    const __m128i pack = load16(kPack.data());
    const __m128i reciprocal = _mm_set1_epi32(static_cast<int>(Step::reciprocal));
    const __m128i odd_lanes = _mm_set_epi32(-1, 0, -1, 0);
    const __m128i out_flip = _mm_set1_epi32(Step::narrows ? 0 : static_cast<int>(Step::lane_flip));
    const std::size_t load_step = Step::frames_per_load * Step::in_step;

    unsigned done = start;
    std::size_t in_at = std::size_t{start} * Step::in_step;
    while (done + 4 <= frames && in_at + (Step::loads - 1) * load_step + 16 <= kInputBufferSize) {
        __m128i lanes[Step::loads];
        for (unsigned l = 0; l < Step::loads; ++l) {
            const __m128i loaded = load16(input_buffer + in_at + l * load_step);
            lanes[l] = _mm_xor_si128(_mm_shuffle_epi8(loaded, low_mask), low_flip);
            if constexpr (kChannels > 4)
                lanes[l] = _mm_add_epi32(lanes[l], _mm_xor_si128(_mm_shuffle_epi8(loaded, high_mask), high_flip));
        }
        // Lane f of the sums: all of frame f's lanes added, by unpacking
        // and adding rather than by horizontal adds, which cost several
        // operations each on some processors.
        __m128i sums;
        if constexpr (Step::pairs) {
            const __m128 first = _mm_castsi128_ps(lanes[0]);
            const __m128 second = _mm_castsi128_ps(lanes[1]);
            sums = _mm_add_epi32(_mm_castps_si128(_mm_shuffle_ps(first, second, _MM_SHUFFLE(2, 0, 2, 0))),
                                 _mm_castps_si128(_mm_shuffle_ps(first, second, _MM_SHUFFLE(3, 1, 3, 1))));
        } else {
            const __m128i ab = _mm_add_epi32(_mm_unpacklo_epi32(lanes[0], lanes[1]), _mm_unpackhi_epi32(lanes[0], lanes[1]));
            const __m128i cd = _mm_add_epi32(_mm_unpacklo_epi32(lanes[2], lanes[3]), _mm_unpackhi_epi32(lanes[2], lanes[3]));
            sums = _mm_add_epi32(_mm_unpacklo_epi64(ab, cd), _mm_unpackhi_epi64(ab, cd));
        }
        __m128i means;
        if constexpr (Step::power_of_two) {
            means = _mm_srli_epi32(sums, Step::shift);
        } else {
            // The high halves of the 64-bit products with the reciprocal.
            const __m128i even = _mm_srli_epi64(_mm_mul_epu32(sums, reciprocal), 32);
            const __m128i odd = _mm_and_si128(_mm_mul_epu32(_mm_srli_epi64(sums, 32), reciprocal), odd_lanes);
            means = _mm_or_si128(even, odd);
        }
        means = _mm_shuffle_epi8(_mm_xor_si128(means, out_flip), pack);

        store_four_means<Step::narrows>(output_buffer + std::size_t{done} * Step::out_sample, means);
        done += 4;
        in_at += 4 * Step::in_step;
    }
    return done;
}

// Whether the answers mix with mean_frames, one or two frames a load:
// every mix but that of narrowed stereo, which has a loop of its own.
template <unsigned kChannels, unsigned kPasses>
constexpr bool means_by_lanes()
{
    constexpr bool mixes = (kPasses & kMixPass) != 0 && kChannels > 1;
    constexpr bool narrowed_stereo = kChannels == 2 && (kPasses & kNarrowPass) != 0;
    return mixes && !narrowed_stereo;
}

[[gnu::target("avx2")]] inline __m256i broadcast16(const Bytes16& bytes)
{
    return _mm256_broadcastsi128_si256(load16(bytes.data()));
}

// The 32-bit lanes of both halves that hold the eight frames' means, one
// after the other: three of each half for 3-byte means, one for bytes.
template <unsigned kOutSample>
[[gnu::target("avx2")]] inline __m256i joined_halves()
{
    if constexpr (kOutSample == 1)
        return _mm256_setr_epi32(0, 4, 0, 0, 0, 0, 0, 0);
    else
        return _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 0, 0);
}

// mean_frames with AVX2: eight frames a step, each 128-bit half of a
// register doing for frames 0 to 3 and 4 to 7 what mean_frames does for
// four. Returns the output frames done.
template <unsigned kChannels, unsigned kPasses>
[[gnu::target("avx2")]] unsigned wide_mean_frames(unsigned frames)
{
    using Step = MeanStep<kChannels, kPasses>;
    static_assert(means_by_lanes<kChannels, kPasses>());
    static_assert(Step::out_sample == 1 || Step::out_sample == 3);
    static constexpr auto kLow = lane_shuffle<kChannels, kPasses>(0);
    static constexpr auto kHigh = lane_shuffle<kChannels, kPasses>(4);
    static constexpr Bytes16 kPack = pack_lanes<kChannels, kPasses>();
    const __m256i low_mask = broadcast16(kLow.first);
    const __m256i low_flip = broadcast16(kLow.second);
    const __m256i high_mask = broadcast16(kHigh.first);
    const __m256i high_flip = broadcast16(kHigh.second);
    const __m256i pack = broadcast16(kPack);
    const __m256i join = joined_halves<Step::out_sample>();
    const __m256i reciprocal = _mm256_set1_epi32(static_cast<int>(Step::reciprocal));
    const __m256i odd_lanes = _mm256_set_epi32(-1, 0, -1, 0, -1, 0, -1, 0);
    const __m256i out_flip = _mm256_set1_epi32(Step::narrows ? 0 : static_cast<int>(Step::lane_flip));
    constexpr std::size_t kFrame = Step::in_step;
    constexpr std::size_t kLoadStep = Step::frames_per_load * kFrame;
    constexpr std::size_t kLastByte = (Step::loads - 1) * kLoadStep + 4 * kFrame + 16;

    unsigned done = 0;
    std::size_t in_at = 0;
    while (done + 8 <= frames && in_at + kLastByte <= kInputBufferSize) {
        // Register l holds in its low half what mean_frames loads for
        // frames 0 to 3, and in its high half the same for frames 4 to 7.
        __m256i lanes[Step::loads];
        for (unsigned l = 0; l < Step::loads; ++l) {
            const std::uint8_t* at = input_buffer + in_at + l * kLoadStep;
            const __m256i loaded = _mm256_inserti128_si256(_mm256_castsi128_si256(load16(at)), load16(at + 4 * kFrame), 1);
            lanes[l] = _mm256_xor_si256(_mm256_shuffle_epi8(loaded, low_mask), low_flip);
            if constexpr (kChannels > 4)
                lanes[l] = _mm256_add_epi32(lanes[l], _mm256_xor_si256(_mm256_shuffle_epi8(loaded, high_mask), high_flip));
        }
        __m256i sums;
        if constexpr (Step::pairs) {
            const __m256 first = _mm256_castsi256_ps(lanes[0]);
            const __m256 second = _mm256_castsi256_ps(lanes[1]);
            sums = _mm256_add_epi32(_mm256_castps_si256(_mm256_shuffle_ps(first, second, _MM_SHUFFLE(2, 0, 2, 0))),
                                    _mm256_castps_si256(_mm256_shuffle_ps(first, second, _MM_SHUFFLE(3, 1, 3, 1))));
        } else {
            const __m256i ab = _mm256_add_epi32(_mm256_unpacklo_epi32(lanes[0], lanes[1]), _mm256_unpackhi_epi32(lanes[0], lanes[1]));
            const __m256i cd = _mm256_add_epi32(_mm256_unpacklo_epi32(lanes[2], lanes[3]), _mm256_unpackhi_epi32(lanes[2], lanes[3]));
            sums = _mm256_add_epi32(_mm256_unpacklo_epi64(ab, cd), _mm256_unpackhi_epi64(ab, cd));
        }
        __m256i means;
        if constexpr (Step::power_of_two) {
            means = _mm256_srli_epi32(sums, Step::shift);
        } else {
            const __m256i even = _mm256_srli_epi64(_mm256_mul_epu32(sums, reciprocal), 32);
            const __m256i odd = _mm256_and_si256(_mm256_mul_epu32(_mm256_srli_epi64(sums, 32), reciprocal), odd_lanes);
            means = _mm256_or_si256(even, odd);
        }
        // Each half packs its four frames' means into its first lanes;
        // those of both halves are then joined and stored at once.
        means = _mm256_shuffle_epi8(_mm256_xor_si256(means, out_flip), pack);
        means = _mm256_permutevar8x32_epi32(means, join);
        std::uint8_t* out = output_buffer + std::size_t{done} * Step::out_sample;
        if constexpr (Step::out_sample == 1) {
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(means));
        } else {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(means));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 16), _mm256_extracti128_si256(means, 1));
        }
        done += 8;
        in_at += 8 * kFrame;
    }
    return done;
}

// kWide: the mean's steps of eight frames with AVX2 first.
template <unsigned kChannels, unsigned kPasses, bool kWide>
[[gnu::target("ssse3")]] unsigned shuffle_block(unsigned frames, const FrameShape& shape)
{
    constexpr bool mixes = (kPasses & kMixPass) != 0 && kChannels > 1;
    unsigned done = 0;
    if constexpr (mixes && kChannels == 2 && (kPasses & kNarrowPass) != 0) {
        done = narrowed_stereo_means<kPasses>(frames);
    } else if constexpr (mixes) {
        if constexpr (kWide)
            done = wide_mean_frames<kChannels, kPasses>(frames);
        done = mean_frames<kChannels, kPasses>(done, frames);
    } else {
        done = gather_frames<kChannels, kPasses>(frames);
    }
    convert_frames<kSampleBytes, kChannels, kPasses>(done, frames - done, shape);
    return frames * shape.block_align;
}

// No loop of its own where the answers leave the frames as they are; a
// wide one only where the mean takes one or two frames a load.
template <unsigned kChannels, unsigned kPasses, bool kWide>
constexpr FrameLoop shuffle_loop()
{
    constexpr bool changes = (kPasses & (kNarrowPass | kHalvePass)) != 0 || ((kPasses & kMixPass) != 0 && kChannels > 1);
    if constexpr (kWide ? means_by_lanes<kChannels, kPasses>() : changes)
        return shuffle_block<kChannels, kPasses, kWide>;
    else
        return nullptr;
}

template <bool kWide, unsigned kChannels, unsigned... kPasses>
constexpr std::array<FrameLoop, sizeof...(kPasses)> shuffle_loops_for(std::integer_sequence<unsigned, kPasses...>)
{
    return {shuffle_loop<kChannels, kPasses, kWide>()...};
}

template <bool kWide, unsigned... kOffsets>
constexpr auto shuffle_table(std::integer_sequence<unsigned, kOffsets...>)
{
    return std::array{
        shuffle_loops_for<kWide, kOffsets + 1>(std::make_integer_sequence<unsigned, kAllPasses + 1>{})...};
}

template <bool kWide>
FrameLoop shuffle_loop_for(const FrameShape& shape)
{
    static constexpr auto loops = shuffle_table<kWide>(std::make_integer_sequence<unsigned, kMostChannels>{});
    if (shape.bytes_per_sample != kSampleBytes)
        return nullptr;
    return loops[shape.channels - 1][shape.passes()];
}

}  // namespace

bool processor_has_byte_shuffle() { return __builtin_cpu_supports("ssse3"); }

bool processor_has_wide_vectors() { return __builtin_cpu_supports("avx2"); }

FrameLoop shuffle_frame_loop(const FrameShape& shape) { return shuffle_loop_for<false>(shape); }

FrameLoop wide_shuffle_frame_loop(const FrameShape& shape) { return shuffle_loop_for<true>(shape); }

#else

bool processor_has_byte_shuffle() { return false; }

bool processor_has_wide_vectors() { return false; }

FrameLoop shuffle_frame_loop(const FrameShape&) { return nullptr; }

FrameLoop wide_shuffle_frame_loop(const FrameShape&) { return nullptr; }

#endif

}  // namespace zinto
