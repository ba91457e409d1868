// The .wav beside each .sam (--wav), judged by outside readers: sox and
// sndfile-info read every file, its samples are the .snd's own bytes as
// the .sam keeps them, and the pitch and loop that libsndfile takes from it
// are the .not report's.

#include "tests/support/outside_tool.h"
#include "tests/support/run_process.h"
#include "tests/veltron/tone_notes.h"
#include "tests/veltron/veltron_fixture.h"

#if VELTRON_TESTS_HAVE_SNDFILE
#include <sndfile.h>
#endif

namespace {

using tone_notes::ToneCase;

test_support::ProcessResult run_tool(const std::vector<std::string>& args)
{
    test_support::ProcessOptions options;
    options.args = args;
    return test_support::run_process("/usr/bin/env", options);
}

// The .sam's samples after its zero word, back as unsigned bytes.
std::string unsigned_samples(const std::string& sam)
{
    std::string bytes = sam.substr(2);
    for (char& b : bytes)
        b = static_cast<char>(static_cast<unsigned char>(b) ^ 0x80);
    return bytes;
}

class WavOutput : public veltron_test::VeltronRun {
protected:
    void convert(const ToneCase& c)
    {
        dir.write("IN.SND", tone_notes::snd_of(c));
        const auto result = run({"--wav", "IN"});
        ASSERT_EQ(result.exit_code, 0) << result.err;
        ASSERT_TRUE(dir.exists("IN.wav")) << result.out;
        sam = dir.read("IN.sam");
        report = dir.read("IN.not");
    }

    std::string sam;
    std::string report;
};

TEST_F(WavOutput, SoxReadsTheSamSamplesAsUnsignedBytes)
{
    REQUIRE_TOOL("sox");
    for (const ToneCase& c : tone_notes::kToneCases) {
        SCOPED_TRACE(c.what);
        convert(c);
        const auto raw = run_tool({"sox", dir.file("IN.wav"), "-t", "u8", "-"});
        EXPECT_EQ(raw.exit_code, 0) << raw.err;
        EXPECT_EQ(raw.out, unsigned_samples(sam));
        EXPECT_EQ(raw.out, tone_notes::tone(c.pitch, c.length).substr(0, sam.size() - 2));
        if (!c.linked) {
            const auto rate = run_tool({"soxi", "-r", dir.file("IN.wav")});
            EXPECT_EQ(rate.out, std::to_string(c.rate_hz) + "\n");
        }
    }
}

TEST_F(WavOutput, SndfileInfoReadsEveryFile)
{
    REQUIRE_TOOL("sndfile-info");
    for (const ToneCase& c : tone_notes::kToneCases) {
        SCOPED_TRACE(c.what);
        convert(c);
        const auto info = run_tool({"sndfile-info", dir.file("IN.wav")});
        EXPECT_EQ(info.exit_code, 0) << info.out;
        EXPECT_NE(info.out.find("Frames      : " + std::to_string(sam.size() - 2) + "\n"), std::string::npos)
            << info.out;
        EXPECT_EQ(info.out.find("rror"), std::string::npos) << info.out;
    }
}

TEST_F(WavOutput, LibsndfileTakesTheReportsPitchAndLoop)
{
#if VELTRON_TESTS_HAVE_SNDFILE
    for (const ToneCase& c : tone_notes::kToneCases) {
        SCOPED_TRACE(c.what);
        convert(c);
        SF_INFO info{};
        SNDFILE* file = sf_open(dir.file("IN.wav").c_str(), SFM_READ, &info);
        ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
        SF_INSTRUMENT instrument{};
        const bool has_instrument = sf_command(file, SFC_GET_INSTRUMENT, &instrument, sizeof instrument) == SF_TRUE;
        sf_close(file);
        ASSERT_TRUE(has_instrument);

        // The pitch at which the file's own rate plays the tone.
        const double expected = c.pitch == 255 ? 60.0
                                               : tone_notes::midi_note_of(tone_notes::cycles_per_sample(c.pitch) *
                                                                          info.samplerate);
        EXPECT_NEAR(instrument.basenote + instrument.detune / 100.0, expected, 0.02);

        const tone_notes::ReportedRepeat repeat = tone_notes::repeat_in_report(report);
        ASSERT_EQ(instrument.loop_count, repeat.looped ? 1 : 0);
        if (repeat.looped) {
            EXPECT_EQ(instrument.loops[0].mode, SF_LOOP_FORWARD);
            EXPECT_EQ(instrument.loops[0].start, 2u * static_cast<unsigned>(repeat.start_words - 1));
            // libsndfile counts the end one past the loop's last frame.
            EXPECT_EQ(instrument.loops[0].end,
                      instrument.loops[0].start + 2u * static_cast<unsigned>(repeat.length_words));
            EXPECT_EQ(instrument.loops[0].end, static_cast<unsigned>(info.frames));
        }
    }
#else
    if (test_support::oracles_required())
        FAIL() << "libsndfile is required but was not found when building";
    GTEST_SKIP() << "libsndfile was not found when building";
#endif
}

}  // namespace
