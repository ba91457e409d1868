// libsndfile reads every file zinto writes with the format and the frame
// count the conversion promised, and the same samples.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <random>

#include "tests/zinto/oracle_support.h"
#include "tests/zinto/reference_conversion.h"
#include "tests/zinto/zinto_runner.h"

namespace {

using namespace wav_builder;
using namespace zinto_test;
using test_support::TempDir;

// Converts seeded noise with zinto, opens the result with libsndfile and checks first the header
// fields, then every decoded sample. The expected samples come from the reference conversion of
// the same noise, with the flags read from the case's answers. The subtype choice covers 8, 16 and
// 24 bits, and any other width would be taken for 24.
int subtype_for(unsigned bits) { return bits == 8 ? SF_FORMAT_PCM_U8 : bits == 16 ? SF_FORMAT_PCM_16 : SF_FORMAT_PCM_24; }

TEST(SndfileOracle, ReadsEveryOutputWithItsFormatAndLength)
{
    for (const auto& c : oracle_cases()) {
        TempDir dir;
        std::mt19937 random(c.format.channels);
        std::string data(kOracleFrames * ((c.format.bits_per_sample + 7u) / 8u) * c.format.channels, '\0');
        for (auto& byte : data)
            byte = static_cast<char>(random());
        dir.write("in.wav", pcm_wav(c.format, data));
        ASSERT_EQ(run_zinto({"in.wav", "out.wav"}, c.answers, dir.path()).exit_code, 0) << c.name;

        // libsndfile wants the format field zero when it opens a file for reading, and then fills
        // in the structure.
        SF_INFO info{};
        SNDFILE* file = sf_open(dir.file("out.wav").c_str(), SFM_READ, &info);
        ASSERT_NE(file, nullptr) << c.name << ": " << sf_strerror(nullptr);
        EXPECT_EQ(info.format, SF_FORMAT_WAV | subtype_for(c.bits)) << c.name;
        EXPECT_EQ(info.channels, static_cast<int>(c.channels)) << c.name;
        EXPECT_EQ(info.samplerate, static_cast<int>(c.rate)) << c.name;
        EXPECT_EQ(info.frames, static_cast<sf_count_t>(c.frames)) << c.name;

        // The samples it decodes, as 32-bit values, are ours shifted to the top.
        const bool mix = c.answers[0] == 'y', narrow = c.answers[2] == 'y', halve = c.answers[4] == 'y';
        const std::string expected = expected_output(c.format, data, mix, narrow, halve);
        const unsigned width = c.bits / 8;
        std::vector<int> decoded(static_cast<std::size_t>(info.frames) * c.channels);
        // The count is in frames, while the buffer needs one int for each channel of each frame.
        EXPECT_EQ(sf_readf_int(file, decoded.data(), info.frames), info.frames) << c.name;
        sf_close(file);
        for (std::size_t i = 0; i < decoded.size(); ++i) {
            std::uint32_t value = 0;
            for (unsigned b = 0; b < width; ++b)
                value |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(expected[i * width + b])) << (8 * b);
            // The sample moves to the top of the 32 bits: FF34h becomes FF340000h. An 8-bit sample
            // is unsigned, so its top bit is flipped afterwards, and the middle value 80h decodes
            // to 0.
            value <<= 32 - 8 * width;
            if (width == 1)
                value ^= 0x80000000u;
            // A fatal check stops at the first wrong sample instead of reporting thousands.
            ASSERT_EQ(static_cast<std::uint32_t>(decoded[i]), value) << c.name << " sample " << i;
        }
    }
}

}  // namespace
