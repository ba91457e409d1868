#include "wav/wav_header.h"

#include <gtest/gtest.h>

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
    h.riff_size = 1036;
    return h;
}

TEST(WavHeader, EncodesEveryFieldLittleEndianAtItsOffset)
{
    const std::array<std::uint8_t, 44> expected{
        'R', 'I', 'F', 'F', 0x0C, 0x04, 0, 0, 'W', 'A', 'V', 'E',          //
        'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, 1, 0,                       //
        0x11, 0x2B, 0, 0, 0x11, 0x2B, 0, 0, 1, 0, 8, 0,                    //
        'd', 'a', 't', 'a', 0xE8, 0x03, 0, 0};
    EXPECT_EQ(wav::encode(recorder_header()), expected);
}

TEST(WavHeader, TheTestsHeaderReaderReadsBackWhatEncodeWrote)
{
    // Every field distinct and using all its bytes, so a swapped or
    // misplaced field cannot read back as the same value.
    wav::WavHeader h{{'a', 'b', 'c', 'd'}, 0x01020304, {'e', 'f', 'g', 'h'}, {'i', 'j', 'k', 'l'}, 0x05060708,
                     0x090A, 0x0B0C, 0x0D0E0F10, 0x11121314, 0x1516, 0x1718, {'m', 'n', 'o', 'p'}, 0x191A1B1C};
    const wav::WavHeader back = test_support::decode_wav_header(wav::encode(h));
    EXPECT_EQ(wav::encode(back), wav::encode(h));
    EXPECT_EQ(back.riff_size, 0x01020304u);
    EXPECT_EQ(back.sample_rate, 0x0D0E0F10u);
    EXPECT_EQ(back.bits_per_sample, 0x1718u);
    EXPECT_EQ(back.data_size, 0x191A1B1Cu);
}

TEST(WavHeader, TemplateHoldsOnlyTheConstantFields)
{
    const auto bytes = wav::encode(wav::kHeaderTemplate);
    const std::array<std::uint8_t, 44> expected{
        'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E',  //
        'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, 0, 0,         //
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                  //
        'd', 'a', 't', 'a', 0, 0, 0, 0};
    EXPECT_EQ(bytes, expected);
}

TEST(WavHeader, BytesPerSampleRoundsBitsUpToWholeBytes)
{
    const struct {
        std::uint16_t bits, bytes;
    } cases[] = {{1, 1}, {8, 1}, {9, 2}, {12, 2}, {16, 2}, {17, 3}, {24, 3}, {64, 8}, {65, 9}, {121, 16}, {128, 16}};
    for (const auto& c : cases)
        EXPECT_EQ(wav::bytes_per_sample(c.bits), c.bytes) << c.bits << " bits";
}

}  // namespace
