// The conversion's arithmetic as pure functions: narrowing, both means, the
// output header's fields and where the sample data end.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "tests/zinto/wide_int.h"
#include "zinto/frame_passes.h"
#include "zinto/output_format.h"

namespace {

using zinto::Answers;
using zinto_test::UWide;
using zinto_test::Wide;
using zinto::InputFormat;

// Signed samples of width bytes, packed into a 16-byte frame.
std::vector<std::uint8_t> frame_of(const std::vector<Wide>& values, unsigned width)
{
    // 16 bytes is the largest frame used here, so values.size() * width must not exceed it. The
    // 0xEE filler makes bytes beyond the samples differ from zeros, so a read past the last sample
    // is likely to change the result.
    std::vector<std::uint8_t> frame(16, 0xEE);
    for (std::size_t ch = 0; ch < values.size(); ++ch) {
        // The conversion to unsigned yields the two's complement bits, which the loop stores low
        // byte first: -1 at width 2 becomes FF FF.
        const auto bits = static_cast<UWide>(values[ch]);
        for (unsigned i = 0; i < width; ++i)
            frame[ch * width + i] = static_cast<std::uint8_t>(bits >> (8 * i));
    }
    return frame;
}

Wide signed_sample(const std::uint8_t* bytes, unsigned width)
{
    // The bytes are taken from the last to the first, since the highest one is stored last.
    UWide bits = 0;
    for (unsigned i = width; i-- > 0;)
        bits = (bits << 8) | bytes[i];
    // Moves the sample's sign bit to the top of the 128-bit value, so that the signed shift back
    // down copies it into the upper bits. At width 2 the shift is 112, and 0x8000 comes back as
    // -32768.
    const unsigned shift = 128 - 8 * width;
    return static_cast<Wide>(bits << shift) >> shift;
}

// The plain reference for the mean: it sums in a type wide enough for the samples used here and
// divides once. C++ division truncates toward zero, so a negative sum with a remainder needs one
// step down: -5 / 3 gives -1, corrected to -2.
Wide floored_mean(const std::vector<Wide>& values)
{
    Wide sum = 0;
    for (Wide v : values)
        sum += v;
    const auto n = static_cast<Wide>(values.size());
    Wide q = sum / n;
    if (sum % n != 0 && sum < 0)
        --q;
    return q;
}

TEST(Narrowing, KeepsEachTopByteFlippedToUnsigned)
{
    // Only the most significant byte of a sample counts, with its top bit flipped: 0x12 becomes
    // 0x92 and 0xFF becomes 0x7F. The lower bytes are dropped without rounding, so 0x7FFFFF gives
    // 0xFF and does not overflow.
    const struct {
        std::vector<int> frame;
        unsigned bytes_per_sample, channels;
        std::vector<int> expected;
    } cases[] = {
        {{0x34, 0x12, 0x00, 0xFF}, 2, 2, {0x92, 0x7F}},          // 0x1234 and 0xFF00
        {{0xFF, 0xFF, 0x7F, 0x00, 0x00, 0x80}, 3, 2, {0xFF, 0x00}},  // 24-bit extremes, no rounding
        {{0x00, 0x80}, 2, 1, {0x00}},
        {{0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08}, 8, 1, {0x88}},
        {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x40}, 16, 1, {0xC0}},
    };
    for (const auto& c : cases) {
        std::uint8_t frame[16] = {};
        for (std::size_t i = 0; i < c.frame.size(); ++i)
            frame[i] = static_cast<std::uint8_t>(c.frame[i]);
        std::uint8_t out[16];
        // The filler lets the check after the loop see whether a byte was written past the last
        // channel.
        std::memset(out, 0xEE, sizeof out);
        zinto::narrow_to_8bit(out, frame, c.bytes_per_sample, c.channels);
        for (std::size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ(out[i], c.expected[i]) << "width " << c.bytes_per_sample << " channel " << i;
        EXPECT_EQ(out[c.expected.size()], 0xEE) << "width " << c.bytes_per_sample << ": one byte per channel";
    }
}

TEST(Mixing, UnsignedBytesGiveTheFlooredMean)
{
    // The sum is divided once and its fraction dropped: 255 + 0 gives 127, and 1 + 1 + 0 over
    // three channels gives 0. Sixteen channels of 255 add up to 4080, so the sum needs more than a
    // byte. In the last case the narrowed bytes are 0xFF, 0 and 0, and 255 / 3 is 0x55.
    const struct {
        std::vector<int> frame;
        unsigned bytes_per_sample, channels;
        int expected;
    } cases[] = {
        {{255, 0}, 1, 2, 127},
        {{0x92, 0x7F}, 1, 2, 0x88},
        {{255, 255}, 1, 2, 255},
        {{1, 1, 0}, 1, 3, 0},
        {std::vector<int>(16, 255), 1, 16, 255},
        {{200}, 1, 1, 200},
        // Wider samples are narrowed first: 0x1234 and 0xFF00 become 0x92 and 0x7F.
        {{0x34, 0x12, 0x00, 0xFF}, 2, 2, 0x88},
        {{0xFF, 0xFF, 0x7F, 0x00, 0x00, 0x80, 0x00, 0x00, 0x80}, 3, 3, 0x55},
    };
    for (const auto& c : cases) {
        std::uint8_t frame[16] = {};
        for (std::size_t i = 0; i < c.frame.size(); ++i)
            frame[i] = static_cast<std::uint8_t>(c.frame[i]);
        EXPECT_EQ(zinto::average_8bit(frame, c.bytes_per_sample, c.channels), c.expected)
            << c.channels << " channels of " << c.bytes_per_sample << " bytes";
    }
}

// The wide mean with a sum of the given type, into a sample of its own.
template <typename Sum>
Wide wide_mean(const std::vector<Wide>& samples, unsigned width)
{
    const auto frame = frame_of(samples, width);
    std::vector<std::uint8_t> out(16, 0xEE);
    zinto::average_wide<Sum>(out.data(), frame.data(), width, static_cast<unsigned>(samples.size()));
    // The byte behind the mean must still be filler. Widths here go up to 8, so the index stays
    // inside the 16 bytes.
    EXPECT_EQ(out[width], 0xEE) << "width " << width << ": one sample out";
    return signed_sample(out.data(), width);
}

TEST(Mixing, SignedSamplesGiveTheMeanRoundedDown)
{
    // Rounding goes toward minus infinity, not toward zero: -3 and -4 give -3.5 and so -4, and
    // -8388608 and 1 give -4194303.5 and so -4194304. Two samples of INT64_MIN add up to -2^64,
    // which no 64-bit sum can hold, yet the mean must come out exact.
    const struct {
        std::vector<Wide> samples;
        unsigned width;
        Wide expected;
    } cases[] = {
        {{-1, 0}, 2, -1},
        {{3, 4}, 2, 3},
        {{-32768, -32768}, 2, -32768},
        {{32767, 32767}, 2, 32767},
        {{-3, -4}, 2, -4},
        {{8388607, 8388606}, 3, 8388606},
        {{-8388608, 1}, 3, -4194304},
        {{-5, 0, 0}, 2, -2},
        {std::vector<Wide>(8, -32768), 2, -32768},
        {std::vector<Wide>(5, 8388607), 3, 8388607},
        {{INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN}, 4, INT32_MIN},
        {{INT64_MIN, INT64_MIN}, 8, INT64_MIN},
        {{INT64_MAX, INT64_MAX}, 8, INT64_MAX},
        {{INT64_MIN, INT64_MAX}, 8, -1},
        {{INT64_MIN + 1, INT64_MIN}, 8, INT64_MIN},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(wide_mean<std::uint64_t>(c.samples, c.width) == c.expected)
            << "width " << c.width << " first " << static_cast<long long>(c.samples[0]);
        // A 32-bit sum has room for these widths: a 16-byte frame holds at most five 3-byte
        // samples, and 5 * 2^24 stays far below 2^32. Two 4-byte samples could already exceed it.
        if (c.width <= 3) {
            EXPECT_TRUE(wide_mean<std::uint32_t>(c.samples, c.width) == c.expected)
                << "32-bit sum, width " << c.width << " first " << static_cast<long long>(c.samples[0]);
        }
    }
}

TEST(Mixing, WideMeanMatchesWideIntegerArithmeticForEveryWidth)
{
    // The fixed seed gives the same samples on each run, so a reported round can be reproduced.
    std::mt19937_64 random(20261221);
    for (unsigned width = 2; width <= 8; ++width) {
        // The smallest sample of this width and the number of different samples: -32768 and 65536
        // at width 2. The largest is low + span - 1.
        const Wide low = -(static_cast<Wide>(1) << (8 * width - 1));
        const Wide span = static_cast<Wide>(1) << (8 * width);
        // The frame limit of 16 bytes sets the channel count: up to 8 channels at width 2, but
        // only 2 at widths 6 to 8.
        for (unsigned channels = 2; channels * width <= 16; ++channels) {
            for (int round = 0; round < 2000; ++round) {
                std::vector<Wide> values(channels);
                for (auto& v : values) {
                    // Extremes often, so that sums reach their largest.
                    const auto pick = random() % 8;
                    v = pick == 0 ? low : pick == 1 ? low + span - 1 : low + static_cast<Wide>(random() % span);
                    // At the full 64 bits a whole draw, read as signed, already covers the range.
                    // The extremes picked above are kept.
                    if (width == 8 && pick > 1)
                        v = static_cast<std::int64_t>(random());
                }
                const Wide expected = floored_mean(values);
                ASSERT_TRUE(wide_mean<std::uint64_t>(values, width) == expected)
                    << "width " << width << " channels " << channels << " round " << round;
                if (width <= 3) {
                    ASSERT_TRUE(wide_mean<std::uint32_t>(values, width) == expected)
                        << "32-bit sum, width " << width << " channels " << channels << " round " << round;
                }
            }
        }
    }
}

// Builds the input description from its independent fields and derives the rest, so a case cannot
// contradict itself. Fields not named here stay zero.
InputFormat input(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits, std::uint32_t frames)
{
    InputFormat f{};
    f.channels = channels;
    f.sample_rate = rate;
    f.bits_per_sample = bits;
    // Odd bit depths take whole bytes: 12 bits are stored in 2, so a stereo frame has 4 bytes.
    f.bytes_per_sample = wav::bytes_per_sample(bits);
    f.frame_size = static_cast<std::uint16_t>(f.bytes_per_sample * channels);
    // Signedness follows the stored width and not the bit count: samples in one byte are unsigned,
    // and those in two or more are signed.
    f.is_signed = f.bytes_per_sample >= 2;
    f.frame_count = frames;
    return f;
}

TEST(OutputHeader, FieldsFollowTheInputAndTheAnswers)
{
    // The answers stand in the order mix, narrow, halve. With all three, 5 frames of 16-bit stereo
    // become 3 frames of one byte, so the data size is 3 and the RIFF size 36 + 3 = 39. Halving an
    // odd rate drops the fraction: 11025 becomes 5512, times 4 bytes a frame 22048. The byte rate
    // is kept modulo 2^32: 4294967295 * 4 leaves 0xFFFFFFFC.
    const struct {
        const char* name;
        InputFormat in;
        Answers answers;
        std::uint16_t channels;
        std::uint32_t rate;
        std::uint16_t bits, block_align;
        std::uint32_t byte_rate, data_size, riff_size;
    } cases[] = {
        {"8-bit mono, defaults", input(1, 11025, 8, 1000), {true, true, false}, 1, 11025, 8, 1, 11025, 1000, 1036},
        {"all three, odd count", input(2, 44100, 16, 5), {true, true, true}, 1, 22050, 8, 1, 22050, 3, 39},
        {"halve only, even count", input(2, 11025, 16, 4), {false, false, true}, 2, 5512, 16, 4, 22048, 8, 44},
        {"12 bits kept as stored", input(2, 8000, 12, 10), {false, false, false}, 2, 8000, 12, 4, 32000, 40, 76},
        {"4 bits become 8", input(1, 8000, 4, 7), {true, true, false}, 1, 8000, 8, 1, 8000, 7, 43},
        {"24-bit mix, not narrowed", input(2, 48000, 24, 3), {true, false, false}, 1, 48000, 24, 3, 144000, 9, 45},
        {"byte rate wraps", input(2, 4294967295u, 16, 1), {false, false, false}, 2, 4294967295u, 16, 4, 0xFFFFFFFCu, 4, 40},
        {"no whole frame", input(3, 22050, 16, 0), {true, true, true}, 1, 11025, 8, 1, 11025, 0, 36},
        {"16 channels narrowed only", input(16, 8000, 8, 2), {false, true, false}, 16, 8000, 8, 16, 128000, 32, 68},
    };
    for (const auto& c : cases) {
        const auto out = zinto::make_output_format(c.in, c.answers);
        const auto& h = out.header;
        EXPECT_EQ(h.channels, c.channels) << c.name;
        EXPECT_EQ(h.sample_rate, c.rate) << c.name;
        EXPECT_EQ(h.bits_per_sample, c.bits) << c.name;
        EXPECT_EQ(h.block_align, c.block_align) << c.name;
        EXPECT_EQ(h.byte_rate, c.byte_rate) << c.name;
        EXPECT_EQ(h.data_size, c.data_size) << c.name;
        EXPECT_EQ(h.riff_size, c.riff_size) << c.name;
    }
}

TEST(OutputHeader, HalvingKeepsAnOddLastFrame)
{
    // Frames 0, 2, 4 and so on are kept, so an odd count rounds up: 5 gives 3. For the largest
    // count, adding 1 before halving would wrap to 0 in 32 bits, and the result must still be
    // 0x80000000.
    const std::uint32_t cases[][2] = {{0, 0}, {1, 1}, {4, 2}, {5, 3}, {0xFFFFFFFFu, 0x80000000u}};
    for (const auto& c : cases)
        EXPECT_EQ(zinto::halved_frame_count(c[0]), c[1]) << c[0];
}

TEST(SampleDataEnd, TrustsOnlyASizeThatFitsTheFile)
{
    // The columns are the offset of the first sample, the file's length, the size the data chunk
    // declares and the expected end. A declared size of 50 ends at 44 + 50 = 94, while 0, or a
    // size that reaches past the file, gives the file's length. In the last case a 32-bit sum
    // would wrap to 28, which lies before the first sample and would look as if it fitted.
    const struct {
        std::uint32_t first, length, size, end;
    } cases[] = {
        {44, 144, 100, 144},        // exact
        {44, 144, 50, 94},          // chunks follow the data
        {44, 144, 0, 144},          // never completed
        {44, 144, 0xFFFFFFFFu, 144},  // streamed
        {44, 144, 101, 144},        // runs past the end
        {44, 44, 10, 44},           // nothing behind the header
        {44, 144, 0xFFFFFFF0u, 144},  // would wrap a 32-bit sum
    };
    for (const auto& c : cases)
        EXPECT_EQ(zinto::sample_data_end(c.first, c.length, c.size), c.end) << "size " << c.size;
}

}  // namespace
