/*
 * Judges finished recordings from outside the recorder. The program records a 440 Hz tone on the
 * virtual clock; then sox and sndfile-info read the file's header, or the tone's pitch is worked
 * out from the samples and the header's rate. A header rate that differs from the true sampling
 * rate shifts that pitch in proportion, which the last two tests use with and without rate
 * adjustment.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/support/outside_tool.h"
#include "tests/support/run_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wav_header_reader.h"
#include "wav/wav_header.h"

namespace {

using test_support::ProcessOptions;
using test_support::ProcessResult;
using test_support::TempDir;

// Must agree with the tone set in VPC_DAC_IN in record_tone.
constexpr double kToneHz = 440.0;

// The tone's frequency as the file tells it: rising crossings of the middle
// level, placed between samples by linear interpolation, over the samples'
// time at the header's rate.
double tone_frequency(const std::string& bytes)
{
    const wav::WavHeader header = [&] {
        std::array<std::uint8_t, wav::kHeaderSize> raw{};
        std::copy_n(bytes.begin(), raw.size(), raw.begin());
        return test_support::decode_wav_header(raw);
    }();
    double first = -1, last = -1;
    int crossings = 0;
    for (std::size_t i = wav::kHeaderSize + 1; i < bytes.size(); ++i) {
        // No byte equals 127.5, so a sample is either below or above the middle and b - a cannot
        // be zero at a crossing.
        const double a = static_cast<std::uint8_t>(bytes[i - 1]) - 127.5;
        const double b = static_cast<std::uint8_t>(bytes[i]) - 127.5;
        if (a < 0 && b >= 0) {
            // Samples 125 and 135 give a = -2.5 and b = 7.5, a crossing 0.25 of a sample after the
            // first of them.
            const double at = static_cast<double>(i - 1 - wav::kHeaderSize) + (-a) / (b - a);
            if (first < 0)
                first = at;
            last = at;
            ++crossings;
        }
    }
    // n crossings enclose n - 1 periods. At least two are needed, or the span is zero.
    return (crossings - 1) / ((last - first) / header.sample_rate);
}

std::string record_tone(const TempDir& dir, const std::vector<std::string>& switches)
{
    ProcessOptions options;
    options.args = switches;
    // The name goes last, because switches after it are not read.
    options.args.push_back("tone");
    options.cwd = dir.path();
    options.env = {{"VPC_CLOCK", "virtual"}, {"VPC_DAC_IN", "tone:440"}, {"VPC_KEYS", "3:x;9:y"}};
    const ProcessResult r = test_support::run_process(MURLEK_BINARY, options);
    // EXPECT, since ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(r.exit_code, 0) << r.err;
    return dir.file("tone.wav");
}

TEST(MurlekOutsideCheck, SoxAndLibsndfileReadTheRecording)
{
    REQUIRE_TOOL("sox");
    REQUIRE_TOOL("sndfile-info");
    TempDir dir;
    const std::string path = record_tone(dir, {"/N", "/22050"});
    ProcessOptions sox;
    // The shell hands the argument after the command string over as $0; quoted, a path with blanks
    // stays one word.
    sox.args = {"-c", "sox --i \"$0\"", path};
    const ProcessResult info = test_support::run_process("/bin/sh", sox);
    ASSERT_EQ(info.exit_code, 0) << info.err;
    EXPECT_NE(info.out.find("Channels       : 1"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("Sample Rate    : 22050"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("8-bit Unsigned Integer PCM"), std::string::npos) << info.out;
    ProcessOptions sndfile;
    sndfile.args = {"-c", "sndfile-info \"$0\"", path};
    const ProcessResult sf = test_support::run_process("/bin/sh", sndfile);
    ASSERT_EQ(sf.exit_code, 0) << sf.err;
    EXPECT_NE(sf.out.find("Sample Rate : 22050"), std::string::npos) << sf.out;
    EXPECT_NE(sf.out.find("Channels    : 1"), std::string::npos) << sf.out;
    // Matches both Error and error.
    EXPECT_EQ(sf.out.find("rror"), std::string::npos) << sf.out;
}

TEST(MurlekOutsideCheck, TheToneHasItsPitchAtTheAdjustedRate)
{
    TempDir dir;
    const double f = tone_frequency(test_support::read_file(record_tone(dir, {"/22050"})));
    // The adjusted header must carry about 21960 Hz, the real rate of divider 15, and not the
    // 22050 asked for.
    EXPECT_NEAR(f, kToneHz, kToneHz * 0.0005);
}

TEST(MurlekOutsideCheck, WithoutAdjustmentTheToneIsOffByTheFormulasError)
{
    TempDir dir;
    const double f = tone_frequency(test_support::read_file(record_tone(dir, {"/N", "/22050"})));
    // Divider 15 samples at 3579545 / 163 Hz while the header says 22050.
    const double expected = kToneHz * 22050.0 / (3579545.0 / 163.0);
    EXPECT_NEAR(f, expected, expected * 0.0005);
    // The shift is about 0.41%, so this bound of 0.3% tells it clearly from the 0.05% allowed
    // above.
    EXPECT_GT(std::abs(f - kToneHz), kToneHz * 0.003);
}

}  // namespace
