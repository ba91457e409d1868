// The block loops one by one, against the plain frame-by-frame reading:
// every frame shape the program accepts with every set of answers, through
// the portable loops (which every processor can fall back on), the SSE2
// loops that mix or narrow 16-bit and 32-bit samples and, where the processor has
// SSSE3, the byte-shuffle loops of 3-byte samples (with AVX2, their wide
// means too) and, with AVX-512's byte permutes, the means of 2-byte and
// 3-byte samples and of 32-bit stereo.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "tests/support/wav_builder.h"
#include "tests/zinto/reference_conversion.h"
#include "zinto/frame_loops.h"
#include "zinto/frame_passes.h"
#include "zinto/output_format.h"
#include "zinto/storage.h"

namespace {

using zinto::FrameLoop;
using zinto::FrameShape;
using wav_builder::Format;

inline constexpr std::uint8_t kUntouched = 0xA5;

// Random bytes, or bytes drawn from the ends of a sample's range only
// (00h, 7Fh, 80h, FFh), so that many frames hold every sample at its
// largest or its smallest.
std::string random_frames(std::size_t bytes, std::mt19937& random, bool extremes)
{
    static constexpr char kEnds[] = {'\x00', '\x7F', '\x80', '\xFF'};
    std::string data(bytes, '\0');
    for (auto& c : data)
        c = extremes ? kEnds[random() % 4] : static_cast<char>(random());
    return data;
}

FrameShape shape_of(unsigned width, unsigned channels, bool mix, bool narrow, bool halve)
{
    const unsigned out_channels = mix ? 1 : channels;
    const unsigned out_width = narrow ? 1 : width;
    return {static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(channels),
            static_cast<std::uint16_t>(out_channels * out_width), narrow, mix, halve};
}

// Runs the loop over input_frames frames of data in input_buffer and
// returns what it stored; bytes past that must stay as they were.
std::string run_loop(FrameLoop loop, const FrameShape& shape, const std::string& data, unsigned input_frames)
{
    std::memcpy(zinto::input_buffer, data.data(), data.size());
    std::memset(zinto::output_buffer, kUntouched, sizeof zinto::output_buffer);
    const unsigned frames = shape.halve_rate ? zinto::halved_frame_count(input_frames) : input_frames;
    const unsigned stored = loop(frames, shape);
    EXPECT_EQ(stored, frames * shape.block_align);
    for (std::size_t i = stored; i < sizeof zinto::output_buffer; ++i) {
        if (zinto::output_buffer[i] != kUntouched) {
            ADD_FAILURE() << "output byte " << i << " stored past the block's " << stored;
            break;
        }
    }
    return {reinterpret_cast<const char*>(zinto::output_buffer), stored};
}

TEST(FrameLoops, EveryShapeAndAnswerSetMatchesTheFrameByFrameReading)
{
    std::mt19937 random(4711);
    const bool shuffles = zinto::processor_has_byte_shuffle();
    const bool wide = zinto::processor_has_wide_vectors();
    const bool permutes = zinto::processor_has_byte_permutes();
    unsigned shuffle_loops = 0;
    unsigned wide_loops = 0;
    unsigned permute_loops = 0;
    unsigned sse2_loops = 0;
    for (unsigned width = 1; width <= 16; ++width) {
        for (unsigned channels = 1; width * channels <= 16; ++channels) {
            const Format format{static_cast<std::uint16_t>(channels), 48000, static_cast<std::uint16_t>(8 * width)};
            for (unsigned passes = 0; passes <= zinto::kAllPasses; ++passes) {
                const bool narrow = passes & zinto::kNarrowPass, mix = passes & zinto::kMixPass,
                           halve = passes & zinto::kHalvePass;
                const FrameShape shape = shape_of(width, channels, mix, narrow, halve);
                // A full block, short ones that end inside a step of the
                // vector loops, and a full block of extremes.
                const unsigned full = halve ? 2048 : 1024;
                const struct {
                    unsigned frames;
                    bool extremes;
                } data_sets[] = {{full, false}, {37, false}, {3, false}, {full, true}};
                for (const auto& [frames, extremes] : data_sets) {
                    const std::string data =
                        random_frames(std::size_t{frames} * width * channels, random, extremes);
                    const std::string expected = zinto_test::expected_output(format, data, mix, narrow, halve);
                    const std::string where = std::to_string(channels) + " x " + std::to_string(width) +
                                              " bytes, answers " + std::to_string(passes) + ", " +
                                              std::to_string(frames) + (extremes ? " frames of extremes" : " frames");
                    EXPECT_TRUE(run_loop(zinto::portable_frame_loop(shape), shape, data, frames) == expected)
                        << "portable, " << where;
                    if (const FrameLoop sse2 = zinto::sse2_frame_loop(shape)) {
                        ++sse2_loops;
                        EXPECT_TRUE(run_loop(sse2, shape, data, frames) == expected) << "SSE2, " << where;
                    }
                    const FrameLoop shuffle = zinto::shuffle_frame_loop(shape);
                    if (shuffle && shuffles) {
                        ++shuffle_loops;
                        EXPECT_TRUE(run_loop(shuffle, shape, data, frames) == expected) << "shuffle, " << where;
                    }
                    const FrameLoop wide_shuffle = zinto::wide_shuffle_frame_loop(shape);
                    if (wide_shuffle && wide) {
                        ++wide_loops;
                        EXPECT_TRUE(run_loop(wide_shuffle, shape, data, frames) == expected) << "wide, " << where;
                    }
                    const FrameLoop permute = zinto::permute_frame_loop(shape);
                    if (permute && permutes) {
                        ++permute_loops;
                        EXPECT_TRUE(run_loop(permute, shape, data, frames) == expected) << "permutes, " << where;
                    }
                }
            }
        }
    }
    if (shuffles) {
        // Every answer set but the copies (nothing; mixing one channel)
        // of 3-byte samples in 1 to 5 channels, four data sets each.
        EXPECT_EQ(shuffle_loops, 4u * (5 * 8 - 5 - 1));
    }
    if (wide) {
        // The four answer sets that mix 3-byte samples of 3, 4 and 5
        // channels, and stereo mixed alone and mixed and halved, four data
        // sets each.
        EXPECT_EQ(wide_loops, 4u * (3 * 4 + 2));
    }
    if (permutes) {
        // The four answer sets that mix 2-byte samples of 2 to 8 channels,
        // 3-byte stereo and 32-bit stereo, and the two that mix 3-byte
        // samples of 3 to 5 channels without halving, four data sets each.
        EXPECT_EQ(permute_loops, 4u * (7 * 4 + 4 + 4 + 3 * 2));
    }
#if defined(__x86_64__)
    // Four data sets each: the four answer sets that mix, of 16-bit
    // samples in 2, 4 and 8 channels and of 32-bit stereo; narrowing alone
    // of 16-bit samples in 1 to 8 channels and of 32-bit ones in 1 to 4;
    // narrowing and halving of frames of 4, 8 and 16 bytes (16-bit samples
    // in 2, 4 and 8 channels, 32-bit ones in 1, 2 and 4).
    EXPECT_EQ(sse2_loops, 4u * (4 * 4 + 8 + 4 + 3 + 3));
#endif
}

TEST(FrameLoops, OnlyThreeByteSamplesHaveShuffleLoops)
{
    EXPECT_EQ(zinto::shuffle_frame_loop(shape_of(2, 2, true, true, true)), nullptr);
    EXPECT_EQ(zinto::shuffle_frame_loop(shape_of(4, 2, true, false, false)), nullptr);
    EXPECT_EQ(zinto::shuffle_frame_loop(shape_of(3, 2, false, false, false)), nullptr);
    if (zinto::processor_has_byte_shuffle())
        EXPECT_EQ(zinto::frame_loop_for(shape_of(3, 2, false, true, false)),
                  zinto::shuffle_frame_loop(shape_of(3, 2, false, true, false)));
    else
        EXPECT_EQ(zinto::frame_loop_for(shape_of(3, 2, false, true, false)),
                  zinto::portable_frame_loop(shape_of(3, 2, false, true, false)));
}

// The shuffle loops divide the sum of a frame's samples by multiplying with
// floor_reciprocal: exact for every sum that 2 to 5 samples of 3 bytes with
// their sign bits flipped can have (the narrowed bytes' sums lie among them).
TEST(FloorReciprocal, DividesEverySumOfThreeByteSamples)
{
    for (std::uint32_t channels = 2; channels <= 5; ++channels) {
        const std::uint64_t reciprocal = zinto::floor_reciprocal(channels);
        const std::uint32_t largest = channels * 0xFFFFFFu;
        std::uint32_t wrong = 0;
        for (std::uint32_t sum = 0; sum <= largest; ++sum)
            wrong += ((sum * reciprocal) >> 32) != sum / channels;
        EXPECT_EQ(wrong, 0u) << channels << " channels";
    }
}

}  // namespace
