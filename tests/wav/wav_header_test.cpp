/*
 * Pins the byte layout of encoded WAV headers by comparing them with arrays written out by hand. A
 * header starts from the template or from mono_8bit_header, gets its sizes, and is then encoded.
 * The plain form returns a 44-byte array, while the form with a sampler chunk fills a buffer that
 * the caller has sized with header_size. Where the sizes matter, set_data_size runs before encode
 * and is given the same sampler, because riff_size depends on the chunk's length. Single fields
 * are read back at fixed offsets, so a change of layout breaks several tests at once.
 */
#include "wav/wav_header.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "bytes/little_endian.h"
#include "tests/support/wav_header_reader.h"

namespace {

// A recorder's header: one channel of 8-bit samples at 11025 Hz, 1000 bytes.
wav::WavHeader recorder_header()
{
    wav::WavHeader h = wav::kHeaderTemplate;
    h.channels = 1;
    h.sample_rate = 11025;
    h.byte_rate = 11025;
    h.block_align = 1;
    h.bits_per_sample = 8;
    h.data_size = 1000;
    // The RIFF size leaves out the first 8 bytes of the file: 44 + 1000 - 8 = 1036.
    h.riff_size = 1036;
    return h;
}

TEST(WavHeader, EncodesEveryFieldLittleEndianAtItsOffset)
{
    // The low byte comes first: 1036 is 0x040C and stands as 0C 04, 11025 is 0x2B11 and stands as
    // 11 2B in both rates, and 1000 is 0x03E8.
    const std::array<std::uint8_t, 44> expected{
        'R', 'I', 'F', 'F', 0x0C, 0x04, 0, 0, 'W', 'A', 'V', 'E',          //
        'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, 1, 0,                       //
        0x11, 0x2B, 0, 0, 0x11, 0x2B, 0, 0, 1, 0, 8, 0,                    //
        'd', 'a', 't', 'a', 0xE8, 0x03, 0, 0};
    EXPECT_EQ(wav::encode(recorder_header()), expected);
}

TEST(WavHeader, TheTestsHeaderReaderReadsBackWhatEncodeWrote)
{
    // Every variable field distinct and using all its bytes, so a swapped or
    // misplaced field cannot read back as the same value.
    wav::WavHeader h = wav::kHeaderTemplate;
    h.riff_size = 0x01020304;
    h.format_tag = 0x090A;
    h.channels = 0x0B0C;
    h.sample_rate = 0x0D0E0F10;
    h.byte_rate = 0x11121314;
    h.block_align = 0x1516;
    h.bits_per_sample = 0x1718;
    h.data_size = 0x191A1B1C;
    const wav::WavHeader back = test_support::decode_wav_header(wav::encode(h));
    // Comparing the two encodings also covers the fields that have no check of their own below,
    // such as format_tag, channels and block_align.
    EXPECT_EQ(wav::encode(back), wav::encode(h));
    EXPECT_EQ(back.riff_size, 0x01020304u);
    EXPECT_EQ(back.sample_rate, 0x0D0E0F10u);
    EXPECT_EQ(back.bits_per_sample, 0x1718u);
    EXPECT_EQ(back.data_size, 0x191A1B1Cu);
}

TEST(WavHeader, TemplateHoldsOnlyTheConstantFields)
{
    const auto bytes = wav::encode(wav::kHeaderTemplate);
    // The chunk names, the format chunk's length of 16 and the format tag 1 are already set. A
    // field that a caller forgets to fill in therefore goes out as zero.
    const std::array<std::uint8_t, 44> expected{
        'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E',  //
        'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, 0, 0,         //
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                  //
        'd', 'a', 't', 'a', 0, 0, 0, 0};
    EXPECT_EQ(bytes, expected);
}

// One loop: the sampler chunk between the format and the data chunk, and
// riff_size counting it.
TEST(WavHeader, SamplerChunkStandsBeforeTheDataAndCountsInTheRiffSize)
{
    const wav::SampleLoop loops[] = {{0x0102, 0x0304}};
    const wav::SamplerChunk sampler{0x3C, 0x80000000u, loops};
    wav::WavHeader h = wav::mono_8bit_header(22050);
    wav::set_data_size(h, 1000, &sampler);
    // The sampler chunk adds an 8-byte chunk header, 36 fixed bytes and 24 bytes for its loop: 44
    // + 8 + 36 + 24 = 112.
    ASSERT_EQ(wav::header_size(&sampler), 112u);
    std::vector<std::uint8_t> bytes(wav::header_size(&sampler));
    wav::encode(h, &sampler, bytes);

    // The RIFF size is 112 - 8 + 1000 = 1104, or 0x0450. The chunk's own size is 36 + 24 = 60. The
    // frame period is 1e9 / 22050 = 45351.47, rounded to 45351, or 0xB127.
    const std::vector<std::uint8_t> expected{
        'R', 'I', 'F', 'F', 0x50, 0x04, 0, 0, 'W', 'A', 'V', 'E',                 //
        'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, 1, 0,                              //
        0x22, 0x56, 0, 0, 0x22, 0x56, 0, 0, 1, 0, 8, 0,                           //
        's', 'm', 'p', 'l', 60, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                  // maker, product
        0x27, 0xB1, 0, 0, 0x3C, 0, 0, 0, 0, 0, 0, 0x80,                           // ns a frame, note, fraction
        0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0,                           // SMPTE, loops, no data
        0, 0, 0, 0, 0, 0, 0, 0, 0x02, 0x01, 0, 0, 0x04, 0x03, 0, 0, 0, 0, 0, 0,  // loop 0: forward
        0, 0, 0, 0,                                                               // endless
        'd', 'a', 't', 'a', 0xE8, 0x03, 0, 0};
    EXPECT_EQ(bytes, expected);
}

TEST(WavHeader, SamplerSizesFollowTheLoopCount)
{
    const wav::SampleLoop loops[] = {{1, 2}, {3, 4}};
    const struct {
        std::size_t loop_count, header_size;
    } cases[] = {{0, 88}, {1, 112}, {2, 136}};
    for (const auto& c : cases) {
        const wav::SamplerChunk sampler{60, 0, std::span(loops, c.loop_count)};
        wav::WavHeader h = wav::mono_8bit_header(8000);
        wav::set_data_size(h, 7, &sampler);
        EXPECT_EQ(wav::header_size(&sampler), c.header_size) << c.loop_count << " loops";
        // The odd data size of 7 is counted as it is, without a pad byte: with no loops, 88 - 8 +
        // 7 = 87.
        EXPECT_EQ(h.riff_size, c.header_size - 8 + 7) << c.loop_count << " loops";
        std::vector<std::uint8_t> bytes(c.header_size);
        wav::encode(h, &sampler, bytes);
        // The 52 bytes outside the chunk's own size are the 36 before it, its 8-byte header and
        // the 8-byte header of the data chunk. With no loops that leaves 36.
        EXPECT_EQ(little_endian::get_u32(&bytes[40]), c.header_size - 52) << "the sampler chunk's own size";
        EXPECT_EQ(little_endian::get_u32(&bytes[72]), c.loop_count);
        if (c.loop_count == 2) {
            // Loop entries start at offset 80 and take 24 bytes, so the second one begins at 104
            // with its number, counted from 0.
            EXPECT_EQ(little_endian::get_u32(&bytes[104]), 1u) << "the second loop's number";
        }
    }
}

// Whole nanoseconds a frame, rounded to nearest with halves up, as the
// floating-point quotient rounds.
TEST(WavHeader, SamplerFramePeriodIsRoundedToNearest)
{
    const wav::SamplerChunk sampler{60, 0, {}};
    for (const std::uint32_t rate : {1u, 3u, 7u, 8000u, 11025u, 22050u, 44100u, 3579545u, 400000000u, 4294967295u}) {
        wav::WavHeader h = wav::mono_8bit_header(rate);
        std::vector<std::uint8_t> bytes(wav::header_size(&sampler));
        wav::encode(h, &sampler, bytes);
        // At 400000000 Hz the quotient is exactly 2.5 and must give 3; at 4294967295 Hz it is
        // about 0.23 and must give 0.
        EXPECT_EQ(little_endian::get_u32(&bytes[52]), static_cast<std::uint32_t>(std::lround(1e9 / rate))) << rate;
    }
}

TEST(WavHeader, BytesPerSampleRoundsBitsUpToWholeBytes)
{
    // The pairs sit on both sides of a byte boundary: 8 bits fit one byte, 9 need two, and 121
    // already need sixteen.
    const struct {
        std::uint16_t bits, bytes;
    } cases[] = {{1, 1}, {8, 1}, {9, 2}, {12, 2}, {16, 2}, {17, 3}, {24, 3}, {64, 8}, {65, 9}, {121, 16}, {128, 16}};
    for (const auto& c : cases)
        EXPECT_EQ(wav::bytes_per_sample(c.bits), c.bytes) << c.bits << " bits";
}

}  // namespace
