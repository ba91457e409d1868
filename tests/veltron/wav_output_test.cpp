// The .wav beside each .sam (--wav), judged by outside readers: sox and
// sndfile-info read every file, its samples are the .snd's own bytes as
// the .sam keeps them, and the pitch and loop that libsndfile takes from it
// are the note's under either tuning and the .not report's repeat.

#include <cmath>

#include "tests/support/outside_tool.h"
#include "tests/support/run_process.h"
#include "tests/veltron/tone_notes.h"
#include "tests/veltron/veltron_fixture.h"

#if VELTRON_TESTS_HAVE_SNDFILE
#include <sndfile.h>
#endif

namespace {

using tone_notes::ToneCase;
using tone_notes::Tuning;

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

// The MIDI note (with its fraction) at which the .wav's own rate plays the
// case's tone; 60 without a pitch.
double expected_root(const ToneCase& c, Tuning tuning, int wav_rate_hz)
{
    if (c.pitch == 255)
        return 60;
    return tone_notes::midi_note_of(tone_notes::tone_hz(c.pitch) / tone_notes::sounding_rate_hz(c, tuning) *
                                    wav_rate_hz);
}

// A root within a cent of a whole note is stored as that note.
int expected_unity_note(double root)
{
    return std::abs(root - std::round(root)) <= 0.01 ? static_cast<int>(std::round(root))
                                                     : static_cast<int>(std::floor(root));
}

int wav_rate_of(const ToneCase& c) { return c.linked ? 8347 : c.rate_hz; }

class WavOutput : public veltron_test::VeltronRun {
protected:
    void convert(const ToneCase& c, Tuning tuning = Tuning::report)
    {
        dir.write("IN.SND", tone_notes::snd_of(c, tuning));
        const auto result = run({"--wav", tone_notes::option_of(tuning), "IN"});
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
        const auto rate = run_tool({"soxi", "-r", dir.file("IN.wav")});
        EXPECT_EQ(rate.out, std::to_string(wav_rate_of(c)) + "\n");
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

// Readers that take the unity note alone: a C2 of the linked layout, and
// every C2 under the rate tuning, is note 60; other notes lie where their
// roots do, rounded down unless within a cent of a whole note.
TEST_F(WavOutput, SndfileInfoShowsEachNotesBaseNote)
{
    REQUIRE_TOOL("sndfile-info");
    for (const Tuning tuning : tone_notes::kTunings) {
        for (const ToneCase& c : tone_notes::kToneCases) {
            SCOPED_TRACE(tone_notes::option_of(tuning) + " " + c.what);
            convert(c, tuning);
            const auto info = run_tool({"sndfile-info", "--instrument", dir.file("IN.wav")});
            EXPECT_EQ(info.exit_code, 0) << info.out;
            const int expected = expected_unity_note(expected_root(c, tuning, wav_rate_of(c)));
            if (c.pitch == 33 && (c.linked || tuning == Tuning::rate)) {
                EXPECT_EQ(expected, 60);
            }
            EXPECT_NE(info.out.find("  Base note   : " + std::to_string(expected) + "\n"), std::string::npos)
                << info.out;
        }
    }
}

TEST_F(WavOutput, LibsndfileTakesEachNotesPitchAndTheReportsLoop)
{
#if VELTRON_TESTS_HAVE_SNDFILE
    for (const Tuning tuning : tone_notes::kTunings) {
        for (const ToneCase& c : tone_notes::kToneCases) {
            SCOPED_TRACE(tone_notes::option_of(tuning) + " " + c.what);
            convert(c, tuning);
            SF_INFO info{};
            SNDFILE* file = sf_open(dir.file("IN.wav").c_str(), SFM_READ, &info);
            ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
            SF_INSTRUMENT instrument{};
            const bool has_instrument =
                sf_command(file, SFC_GET_INSTRUMENT, &instrument, sizeof instrument) == SF_TRUE;
            sf_close(file);
            ASSERT_TRUE(has_instrument);

            const double root = expected_root(c, tuning, info.samplerate);
            EXPECT_NEAR(instrument.basenote + instrument.detune / 100.0, root, 0.02);
            if (std::abs(root - std::round(root)) <= 0.01) {
                EXPECT_EQ(instrument.basenote, std::round(root));
                EXPECT_EQ(instrument.detune, 0);
            }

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
    }
#else
    if (test_support::oracles_required())
        FAIL() << "libsndfile is required but was not found when building";
    GTEST_SKIP() << "libsndfile was not found when building";
#endif
}

}  // namespace
