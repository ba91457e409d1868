// The made-up inputs and the WAV file input of the DAC.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "platform/sound/generated_sources.h"
#include "platform/devices/wav_source.h"
#include "tests/support/outside_tool.h"
#include "tests/support/run_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wav_builder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes read_from(sound::SampleSource& source, std::size_t count, double rate_hz)
{
    Bytes out(count);
    source.read(out.data(), count, rate_hz);
    return out;
}

using namespace wav_builder;

// A PCM WAV with the given format; frames are the raw sample bytes.
// data_size_field: what the data chunk says (by default the real size).
std::string wav_file(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits, const std::string& frames,
                     long data_size_field = -1, const std::string& extra_chunk = "")
{
    const auto data_size = data_size_field < 0 ? static_cast<std::uint32_t>(frames.size())
                                               : static_cast<std::uint32_t>(data_size_field);
    return riff({extra_chunk, fmt_chunk({channels, rate, bits}), chunk_sized("data", data_size, frames)});
}

std::unique_ptr<devices::WavFileSource> open_wav(host::RunFiles& files, const test_support::TempDir& dir,
                                              const std::string& bytes)
{
    dir.write("in.wav", bytes);
    std::string error;
    auto source = devices::WavFileSource::open(dir.file("in.wav"), files, error);
    EXPECT_TRUE(source) << error;
    return source;
}

TEST(GeneratedSources, SilenceIs80h)
{
    sound::SilenceSource silence;
    EXPECT_EQ(read_from(silence, 5, 8000), Bytes(5, 0x80));
}

// The tone's phase carries on across reads and across a change of rate:
// 1000 Hz is a quarter cycle per sample at 4000 Hz and an eighth at 8000 Hz.
TEST(GeneratedSources, TonePhaseRunsOnAcrossReadsAndRates)
{
    sound::ToneSource tone(1000, 100);
    EXPECT_EQ(read_from(tone, 3, 4000), (Bytes{128, 228, 128}));
    EXPECT_EQ(read_from(tone, 1, 4000), (Bytes{28}));
    const auto r = static_cast<std::uint8_t>(std::lround(128 + 100 * std::sin(std::numbers::pi / 4)));
    const auto l = static_cast<std::uint8_t>(std::lround(128 - 100 * std::sin(std::numbers::pi / 4)));
    EXPECT_EQ(read_from(tone, 5, 8000), (Bytes{128, r, 228, r, 128}));
    EXPECT_EQ(read_from(tone, 3, 8000), (Bytes{l, 28, l}));

    sound::ToneSource loud(1000, 127);
    const Bytes peaks = read_from(loud, 4, 4000);
    EXPECT_EQ(peaks, (Bytes{128, 255, 128, 1}));
}

// The sample of a tone straight from the sine, with the phase carried from
// read to read as the source carries it.
class DirectTone {
public:
    DirectTone(double frequency_hz, double peak) : m_frequency_hz(frequency_hz), m_peak(peak) {}
    Bytes read(std::size_t count, double rate_hz)
    {
        const double step = m_frequency_hz / rate_hz;
        Bytes out(count);
        for (std::size_t i = 0; i < count; ++i) {
            const double phase = m_phase + step * static_cast<double>(i);
            const double value = 128.0 + m_peak * std::sin(2 * std::numbers::pi * phase);
            out[i] = static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
        }
        const double end = m_phase + step * static_cast<double>(count);
        m_phase = end - std::floor(end);
        return out;
    }

private:
    double m_frequency_hz, m_peak, m_phase = 0;
};

// Every byte equals the direct sine's, over reads of many lengths, for
// tones at and near simple fractions of the rate (whose values sit on
// rounding boundaries), small and full peaks, and a tone above the rate.
TEST(GeneratedSources, ToneBytesAreThoseOfTheDirectSine)
{
    const struct {
        double frequency_hz, peak, rate_hz;
    } cases[] = {
        {440, 127, 56818.18}, {1000, 1, 12000},    {1000, 0.5, 4000},  {441, 100, 44100},
        {3000, 64, 22050},    {1234.5, 127, 8000}, {17, 3, 275350},    {20000, 127, 21960},
        {250000, 90, 5000},   {0.25, 127, 8000},   {1000, 0, 8000},    {7, 126.5, 67539},
    };
    const std::size_t lengths[] = {1, 255, 256, 257, 4093, 32768, 65536, 3};
    for (const auto& c : cases) {
        sound::ToneSource tone(c.frequency_hz, c.peak);
        DirectTone direct(c.frequency_hz, c.peak);
        for (int pass = 0; pass < 3; ++pass) {
            for (const std::size_t n : lengths) {
                const double rate = pass == 1 ? c.rate_hz / 3 : c.rate_hz;  // the rate changes between reads
                ASSERT_EQ(read_from(tone, n, rate), direct.read(n, rate))
                    << c.frequency_hz << " Hz, peak " << c.peak << " at " << rate << " Hz, read of " << n;
            }
        }
    }
}

struct MixCase {
    const char* name;
    unsigned channels;
    unsigned bits;
    std::string frame;
    std::uint8_t expected;
};

TEST(WavSource, MixesChannelsAndNarrowsToUnsigned8Bits)
{
    const std::vector<MixCase> cases{
        {"8-bit mono is taken as it is", 1, 8, "\x12", 0x12},
        {"8-bit stereo mean", 2, 8, std::string("\x10\x20"), 0x18},
        {"16-bit: top byte with the sign flipped", 1, 16, std::string("\xFF\x7F"), 0xFF},
        {"16-bit most negative", 1, 16, std::string("\x00\x80", 2), 0x00},
        {"16-bit -1 rounds down to 7Fh", 1, 16, std::string("\xFF\xFF"), 0x7F},
        {"12 bits are stored in 2 bytes", 1, 12, std::string("\x00\x10", 2), 0x90},
        {"16-bit stereo, opposite signs cancel", 2, 16, std::string("\x00\x40\x00\xC0", 4), 0x80},
        {"16-bit stereo mean rounds down", 2, 16, std::string("\x01\x00\x00\x00", 4), 0x80},
        {"24-bit", 1, 24, std::string("\x00\x00\x40", 3), 0xC0},
        {"32-bit three channels", 3, 32, std::string("\0\0\0\x30\0\0\0\x30\0\0\0\x30", 12), 0xB0},
    };
    for (const MixCase& c : cases) {
        const std::string frame = c.frame;
        EXPECT_EQ(devices::mix_frame_to_u8(reinterpret_cast<const std::uint8_t*>(frame.data()),
                                        static_cast<std::uint16_t>(c.channels),
                                        static_cast<std::uint16_t>((c.bits + 7) / 8)),
                  c.expected)
            << c.name;
    }
}

// Held samples: at twice the file's rate each file sample comes twice, at
// half of it every other one; past the end the input is silent.
TEST(WavSource, HoldsSamplesAtTheDacRateAndIsSilentPastTheEnd)
{
    test_support::TempDir dir;
    host::RunFiles files;
    auto source = open_wav(files, dir, wav_file(1, 4000, 8, "\x01\x02\x03\x04\x05\x06"));
    ASSERT_TRUE(source);
    EXPECT_EQ(read_from(*source, 3, 8000), (Bytes{1, 1, 2}));
    EXPECT_EQ(read_from(*source, 1, 8000), (Bytes{2}));
    EXPECT_EQ(read_from(*source, 2, 2000), (Bytes{3, 5}));
    EXPECT_EQ(read_from(*source, 3, 4000), (Bytes{0x80, 0x80, 0x80}));
}

// Each recording hears the file from its first sample, also one that
// starts past the end, at a rate of its own.
TEST(WavSource, EveryRecordingStartsAtTheFilesFirstSample)
{
    test_support::TempDir dir;
    host::RunFiles files;
    auto source = open_wav(files, dir, wav_file(1, 4000, 8, "\x01\x02\x03\x04"));
    ASSERT_TRUE(source);
    EXPECT_EQ(read_from(*source, 3, 4000), (Bytes{1, 2, 3}));
    source->recording_starts();
    EXPECT_EQ(read_from(*source, 2, 4000), (Bytes{1, 2}));
    EXPECT_EQ(read_from(*source, 4, 4000), (Bytes{3, 4, 0x80, 0x80}));
    source->recording_starts();
    EXPECT_EQ(read_from(*source, 4, 8000), (Bytes{1, 1, 2, 2}));
}

TEST(WavSource, ReadsAStereoFileWithOtherChunksLongerThanOneChunkOfFrames)
{
    test_support::TempDir dir;
    host::RunFiles files;
    std::string frames;
    Bytes expected;
    for (int i = 0; i < 10000; ++i) {
        const auto high = static_cast<std::uint8_t>(i % 251);
        frames += u16(static_cast<unsigned>(high) << 8) + u16(static_cast<unsigned>(high) << 8);
        expected.push_back(static_cast<std::uint8_t>(high ^ 0x80));
    }
    auto source = open_wav(files, dir, wav_file(2, 22050, 16, frames, -1, chunk("LIST", "abc") + std::string(1, '\0')));
    ASSERT_TRUE(source);
    EXPECT_EQ(read_from(*source, 10000, 22050), expected);
}

// A recording whose header was never completed says 0 bytes of data; a
// data size beyond the end of the file is cut to it.
TEST(WavSource, DataSizeOfZeroOrTooLargeMeansUpToTheEnd)
{
    for (long size_field : {0L, 1000L}) {
        test_support::TempDir dir;
        host::RunFiles files;
        auto source = open_wav(files, dir, wav_file(1, 8000, 8, "\x0A\x0B\x0C", size_field));
        ASSERT_TRUE(source);
        EXPECT_EQ(read_from(*source, 4, 8000), (Bytes{0x0A, 0x0B, 0x0C, 0x80})) << size_field;
    }
    test_support::TempDir dir;
    host::RunFiles files;
    auto shorter = open_wav(files, dir, wav_file(1, 8000, 8, "\x0A\x0B\x0C", 2));
    ASSERT_TRUE(shorter);
    EXPECT_EQ(read_from(*shorter, 3, 8000), (Bytes{0x0A, 0x0B, 0x80}));
}

// The extensible format chunk (as tools write for 24 bits or more than two
// channels) is read when its sub-format is PCM.
TEST(WavSource, ReadsTheExtensibleFormWhenItIsPcm)
{
    const auto extensible = [](unsigned sub_format) {
        const std::string guid_tail("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
        const std::string fmt = u16(0xFFFE) + u16(2) + u32(8000) + u32(48000) + u16(6) + u16(24) + u16(22) + u16(24) +
                                u32(3) + u16(sub_format) + guid_tail;
        const std::string frames("\x00\x00\x10\x00\x00\x30", 6);
        return riff({chunk("fmt ", fmt), chunk("data", frames)});
    };
    test_support::TempDir dir;
    host::RunFiles files;
    auto source = open_wav(files, dir, extensible(1));
    ASSERT_TRUE(source);
    EXPECT_EQ(read_from(*source, 2, 8000), (Bytes{0xA0, 0x80}));

    dir.write("float.wav", extensible(3));
    std::string error;
    EXPECT_FALSE(devices::WavFileSource::open(dir.file("float.wav"), files, error));
    EXPECT_NE(error.find("not PCM"), std::string::npos) << error;
}

bool run_sox(const std::vector<std::string>& args)
{
    test_support::ProcessOptions options;
    options.args = {"sox"};
    options.args.insert(options.args.end(), args.begin(), args.end());
    const test_support::ProcessResult result = test_support::run_process("/usr/bin/env", options);
    EXPECT_EQ(result.exit_code, 0) << result.err;
    return result.exit_code == 0;
}

// Files as sox writes them (the extensible format chunk for 24 bits and
// three channels) read as sox itself mixes and narrows them, but for
// rounding: ours rounds down, sox to nearest.
TEST(WavSource, AgreesWithSoxOnTheFilesItWrites)
{
    REQUIRE_TOOL("sox");
    const struct {
        const char* bits;
        const char* channels;
        const char* rate;
        const char* mix;
    } formats[] = {{"8", "1", "8000", "1"}, {"16", "2", "22050", "1-2"}, {"24", "3", "44100", "1-3"},
                   {"32", "2", "11025", "1-2"}};
    for (const auto& f : formats) {
        test_support::TempDir dir;
        host::RunFiles files;
        ASSERT_TRUE(run_sox({"-n", "-r", f.rate, "-b", f.bits, "-c", f.channels, dir.file("in.wav"), "synth", "0.05",
                             "sine", "440", "sine", "1000", "sine", "3000", "gain", "-3"}));
        ASSERT_TRUE(run_sox({dir.file("in.wav"), "-D", "-e", "unsigned", "-b", "8", "-t", "raw", dir.file("sox.raw"),
                             "remix", f.mix}));
        const std::string expected = dir.read("sox.raw");
        auto source = open_wav(files, dir, dir.read("in.wav"));
        ASSERT_TRUE(source) << f.bits << " bits";
        const Bytes ours = read_from(*source, expected.size(), std::atof(f.rate));
        std::size_t apart = 0;  // samples more than the rounding apart
        for (std::size_t i = 0; i < ours.size(); ++i) {
            const int difference = static_cast<std::uint8_t>(expected[i]) - ours[i];
            if (difference < 0 || difference > 1)
                ++apart;
        }
        EXPECT_EQ(apart, 0u) << f.bits << " bits, " << f.channels << " channels";
    }
}

TEST(WavSource, RefusesWhatItCannotRead)
{
    const std::string pcm8 = wav_file(1, 8000, 8, "\x01");
    std::string float_format = pcm8;
    float_format[20] = 3;
    const struct {
        const char* name;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"empty", "", "not a RIFF WAVE file"},
        {"other RIFF", riff({}).replace(8, 4, "AVI "), "not a RIFF WAVE file"},
        {"no chunks", riff({}), "no format chunk"},
        {"no data", riff({fmt_chunk({1, 8000, 8})}), "no data chunk"},
        {"data first", riff({chunk("data", "x")}), "before its format chunk"},
        {"float", float_format, "not PCM"},
        {"40 bits", wav_file(1, 8000, 40, "\x01\x02\x03\x04\x05"), "40 bits"},
        {"no channels", wav_file(0, 8000, 8, ""), "0 channels"},
        {"rate 0", wav_file(1, 0, 8, "\x01"), "0 Hz"},
    };
    for (const auto& c : cases) {
        test_support::TempDir dir;
        host::RunFiles files;
        dir.write("in.wav", c.bytes);
        std::string error;
        EXPECT_FALSE(devices::WavFileSource::open(dir.file("in.wav"), files, error)) << c.name;
        EXPECT_NE(error.find(dir.file("in.wav")), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    }
    test_support::TempDir dir;
    host::RunFiles files;
    std::string error;
    EXPECT_FALSE(devices::WavFileSource::open(dir.file("missing.wav"), files, error));
    EXPECT_NE(error.find("No such file"), std::string::npos) << error;
}

}  // namespace
