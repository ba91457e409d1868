// Outside check: a tracker library plays the .sam files in a four-channel
// "M.K." module, with the repeat taken from the .not report. A looped note
// goes on sounding with the period of its repeat after the sample's end; a
// one-shot falls silent. The module that the converter writes itself
// (--mod) plays each note at its pitch under either tuning, from the
// centre, and a looped one long enough to hear its repeat, in two players;
// the example sound plays where its report says.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "tests/support/outside_tool.h"
#include "tests/support/wav_header_reader.h"
#include "tests/veltron/snd_builder.h"
#include "tests/veltron/tone_notes.h"
#include "tests/veltron/veltron_fixture.h"

namespace {

using tone_notes::ToneCase;
using tone_notes::Tuning;

constexpr int kPeriod = 428;             // Amiga period of C-3 in a tracker
constexpr double kPalClock = 3546895.0;  // Paula's clock: sample rate = clock / period
constexpr int kRenderRate = 48000;
constexpr std::size_t kLoopBytes = 64;   // one cycle of a square wave
constexpr std::size_t kLoopStart = 1000;

struct Repeat {
    std::uint16_t start_words = 0;
    std::uint16_t length_words = 1;  // a tracker's "no repeat"
};

// The repeat that the report gives, in words.
Repeat repeat_from_report(const std::string& report)
{
    const tone_notes::ReportedRepeat reported = tone_notes::repeat_in_report(report);
    Repeat repeat;
    if (reported.looped) {
        repeat.start_words = static_cast<std::uint16_t>(reported.start_words);
        repeat.length_words = static_cast<std::uint16_t>(reported.length_words);
    }
    return repeat;
}

void put_u16_be(std::string& bytes, std::size_t at, std::uint16_t value)
{
    bytes[at] = static_cast<char>(value >> 8);
    bytes[at + 1] = static_cast<char>(value & 0xFF);
}

// One instrument, one pattern: the note at row 0 at the slowest speed, then
// a break that ends the song after that row (31 ticks of 20 ms).
std::string module_with(const std::string& sam, const Repeat& repeat)
{
    std::string mod(20 + 31 * 30 + 2 + 128 + 4 + 64 * 4 * 4, '\0');
    for (std::size_t i = 0; i < 31; ++i)
        put_u16_be(mod, 20 + i * 30 + 28, 1);  // unused instruments: repeat length 1
    const std::size_t instrument = 20;
    put_u16_be(mod, instrument + 22, static_cast<std::uint16_t>(sam.size() / 2));
    mod[instrument + 25] = 64;  // volume
    put_u16_be(mod, instrument + 26, repeat.start_words);
    put_u16_be(mod, instrument + 28, repeat.length_words);
    mod[950] = 1;      // song length
    mod[951] = 127;
    mod.replace(1080, 4, "M.K.");
    const std::size_t row0 = 1084;
    mod[row0 + 0] = static_cast<char>(kPeriod >> 8);  // instrument 1, period
    mod[row0 + 1] = static_cast<char>(kPeriod & 0xFF);
    mod[row0 + 2] = 0x1F;  // instrument low nibble 1, effect F: speed
    mod[row0 + 3] = 0x1F;  // 31 ticks a row
    mod[row0 + 4 + 2] = 0x0D;  // channel 2: pattern break
    return mod + sam;
}

std::vector<std::int16_t> little_endian_samples(const std::string& bytes)
{
    std::vector<std::int16_t> samples(bytes.size() / 2);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                               (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    return samples;
}

test_support::ProcessResult run_tool(const std::vector<std::string>& args)
{
    test_support::ProcessOptions options;
    options.args = args;
    return test_support::run_process("/usr/bin/env", options);
}

// Raw 16-bit samples: mono without interpolation between samples, or the
// player's default stereo (left and right in turn).
enum class Mix { mono_nearest, default_stereo };

std::vector<std::int16_t> render(const std::string& mod_path, Mix mix = Mix::mono_nearest)
{
    // Dithering adds random noise to the 16-bit samples, which moves zero
    // crossings from one render to the next; without it a render is exact.
    std::vector<std::string> args = {"openmpt123", "--batch", "--quiet", "--stdout", "--no-float", "--dither", "0",
                                      "--samplerate", std::to_string(kRenderRate)};
    if (mix == Mix::mono_nearest)
        args.insert(args.end(), {"--channels", "1", "--filter", "1"});
    args.push_back(mod_path);
    const auto result = run_tool(args);
    EXPECT_EQ(result.exit_code, 0) << result.err;
    return little_endian_samples(result.out);
}

// The same from xmp, through its WAV writer.
std::vector<std::int16_t> render_with_xmp(const std::string& mod_path, const std::string& wav_path,
                                          Mix mix = Mix::mono_nearest)
{
    std::vector<std::string> args = {"xmp", "--quiet", "--norc", "--nocmd", "--frequency",
                                      std::to_string(kRenderRate), "--driver", "wav", "--output-file", wav_path};
    if (mix == Mix::mono_nearest)
        args.insert(args.end(), {"--mono", "--interpolation", "nearest"});
    args.push_back(mod_path);
    const auto result = run_tool(args);
    EXPECT_EQ(result.exit_code, 0) << result.err;
    const std::string samples = test_support::data_chunk(test_support::read_file(wav_path));
    EXPECT_FALSE(samples.empty());
    return little_endian_samples(samples);
}

int peak(const std::vector<std::int16_t>& samples, std::size_t from, std::size_t to)
{
    int largest = 0;
    for (std::size_t i = from; i < to && i < samples.size(); ++i)
        largest = std::max(largest, std::abs(int{samples[i]}));
    return largest;
}

// Where the sound last falls silent, in output samples, judged in steps
// of 10 ms.
std::size_t sound_end(const std::vector<std::int16_t>& samples)
{
    const std::size_t step = kRenderRate / 100;
    std::size_t end = 0;
    for (std::size_t at = 0; at < samples.size(); at += step) {
        if (peak(samples, at, at + step) >= 1000)
            end = std::min(at + step, samples.size());
    }
    return end;
}

// The mean distance between rising zero crossings, in output samples.
double mean_period(const std::vector<std::int16_t>& samples, std::size_t from, std::size_t to)
{
    std::vector<std::size_t> rising;
    for (std::size_t i = from + 1; i < to && i < samples.size(); ++i) {
        if (samples[i - 1] < 0 && samples[i] >= 0)
            rising.push_back(i);
    }
    if (rising.size() < 2)
        return 0;
    return static_cast<double>(rising.back() - rising.front()) / static_cast<double>(rising.size() - 1);
}

// Square waves: a period of 16 bytes before the repeat, one cycle of 64
// bytes in it, so the period after the end tells which part repeats.
std::string note_data()
{
    std::string data;
    for (std::size_t i = 0; i < kLoopStart; ++i)
        data += (i % 16) < 8 ? '\xE0' : '\x20';
    for (std::size_t i = 0; i < kLoopBytes; ++i)
        data += i < kLoopBytes / 2 ? '\xE0' : '\x20';
    return data;
}

class ModRender : public veltron_test::VeltronRun {
protected:
    std::vector<std::int16_t> convert_and_render(std::int32_t sustain_start, std::int32_t sustain_end)
    {
        snd_builder::File file;
        file.notes.push_back(snd_builder::note(note_data()).with_sustain(sustain_start, sustain_end));
        dir.write("TONE.SND", snd_builder::compact(file));
        EXPECT_EQ(run({"TONE"}).exit_code, 0);
        const std::string sam = dir.read("TONE.sam");
        dir.write("tone.mod", module_with(sam, repeat_from_report(dir.read("TONE.not"))));
        sam_seconds = static_cast<double>(sam.size()) * kPeriod / kPalClock;
        return render(dir.file("tone.mod"));
    }

    double sam_seconds = 0;
};

TEST_F(ModRender, LoopedNoteRepeatsWithTheLoopPeriodAfterTheSampleEnds)
{
    REQUIRE_TOOL("openmpt123");
    const auto samples = convert_and_render(kLoopStart, kLoopStart + kLoopBytes - 1);
    const auto after_end = static_cast<std::size_t>((sam_seconds + 0.1) * kRenderRate);
    const std::size_t tail_end = after_end + kRenderRate / 4;
    ASSERT_GT(samples.size(), tail_end);
    EXPECT_GT(peak(samples, after_end, tail_end), 4000);
    const double expected = kLoopBytes * kPeriod / kPalClock * kRenderRate;
    EXPECT_NEAR(mean_period(samples, after_end, tail_end), expected, expected * 0.02);
}

TEST_F(ModRender, OneShotNoteFallsSilentAfterTheSampleEnds)
{
    REQUIRE_TOOL("openmpt123");
    const auto samples = convert_and_render(0, 0);
    const auto sample_end = static_cast<std::size_t>(sam_seconds * kRenderRate);
    ASSERT_GT(samples.size(), sample_end + kRenderRate / 4);
    EXPECT_GT(peak(samples, 0, sample_end), 4000);
    const double early_period = 16.0 * kPeriod / kPalClock * kRenderRate;
    EXPECT_NEAR(mean_period(samples, 0, sample_end / 2), early_period, early_period * 0.05);
    // The player's output filter lets the last level die away within
    // a few milliseconds; after that nothing sounds.
    EXPECT_LT(peak(samples, sample_end + kRenderRate / 20, samples.size()), 50);
}

// The level in dB of every step-th sample from `from` on, over `count`.
double level_db(const std::vector<std::int16_t>& samples, std::size_t from, std::size_t count, std::size_t step)
{
    double sum = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const double sample = samples.at(from + i * step);
        sum += sample * sample;
    }
    return 10 * std::log10(sum / static_cast<double>(count));
}

// The converter's own module of one note, as each player renders it.
class OwnModule : public veltron_test::VeltronRun {
protected:
    struct Rendering {
        const char* player;
        std::vector<std::int16_t> samples;
    };

    std::vector<Rendering> convert_and_render(const ToneCase& c, Tuning tuning, Mix mix = Mix::mono_nearest)
    {
        dir.write("IN.SND", tone_notes::snd_of(c, tuning));
        const auto result = run({"--mod", tone_notes::option_of(tuning), "IN"});
        EXPECT_EQ(result.exit_code, 0) << result.err;
        // The module holds at most 65535 words of the .sam.
        const std::size_t module_bytes = std::min<std::size_t>(dir.read("IN.sam").size(), 2 * 65535);
        const double rate_hz = tone_notes::sounding_rate_hz(c, tuning);
        sample_seconds = static_cast<double>(module_bytes) / rate_hz;
        repeat_seconds = 2.0 * tone_notes::repeat_in_report(dir.read("IN.not")).length_words / rate_hz;
        return {{"openmpt123", render(dir.file("IN.mod"), mix)},
                {"xmp", render_with_xmp(dir.file("IN.mod"), dir.file("xmp.wav"), mix)}};
    }

    double sample_seconds = 0;
    double repeat_seconds = 0;
};

TEST_F(OwnModule, EachNoteSoundsAtItsPitchUnderEitherTuningAndALoopedOneSustains)
{
    REQUIRE_TOOL("openmpt123");
    REQUIRE_TOOL("xmp");
    for (const Tuning tuning : tone_notes::kTunings) {
        // The report tuning plays key C2 with its finetune exactly; the rate
        // tuning the nearest key and eighth of a semitone.
        const double reach_cents = tuning == Tuning::report ? 3 : 5;
        for (const ToneCase& c : tone_notes::kToneCases) {
            for (const Rendering& rendering : convert_and_render(c, tuning)) {
                SCOPED_TRACE(tone_notes::option_of(tuning) + " " + c.what + " in " + rendering.player);
                const std::vector<std::int16_t>& samples = rendering.samples;
                const std::size_t from = kRenderRate / 20;
                const std::size_t to =
                    from + static_cast<std::size_t>(std::min(0.5, sample_seconds - 0.1) * kRenderRate);
                const double period = mean_period(samples, from, to);
                ASSERT_GT(period, 0);
                EXPECT_NEAR(tone_notes::cents_between(kRenderRate / period, tone_notes::tone_hz(c.pitch)), 0,
                            reach_cents);

                const auto after_end = static_cast<std::size_t>((sample_seconds + 0.1) * kRenderRate);
                const std::size_t tail_end = after_end + kRenderRate / 2;
                ASSERT_GT(samples.size(), tail_end);
                if (c.loops_in_module)
                    EXPECT_GT(peak(samples, after_end, tail_end), 4000);
                else
                    EXPECT_LT(peak(samples, after_end, samples.size()), 50);
            }
        }
    }
}

TEST_F(OwnModule, EachNoteSoundsFromTheCentreInDefaultStereo)
{
    REQUIRE_TOOL("openmpt123");
    REQUIRE_TOOL("xmp");
    for (const ToneCase& c : tone_notes::kToneCases) {
        for (const Rendering& rendering : convert_and_render(c, Tuning::report, Mix::default_stereo)) {
            SCOPED_TRACE(std::string(c.what) + " in " + rendering.player);
            const std::size_t frames = static_cast<std::size_t>(std::min(0.5, sample_seconds) * kRenderRate);
            const double left = level_db(rendering.samples, 0, frames, 2);
            const double right = level_db(rendering.samples, 1, frames, 2);
            EXPECT_GT(left, 60);
            EXPECT_NEAR(left, right, 1);
        }
    }
}

// A looped note holds, once its sample has sounded, for two passes of its
// repeat or 2 s, whichever is longer, and at most a row (0.62 s) beyond;
// the song ends with it (openmpt123 renders a tenth of a second more).
TEST_F(OwnModule, ALoopedNoteHoldsTwoPassesOfItsRepeatOrTwoSeconds)
{
    REQUIRE_TOOL("openmpt123");
    REQUIRE_TOOL("xmp");
    for (const Tuning tuning : tone_notes::kTunings) {
        for (const ToneCase& c : tone_notes::kToneCases) {
            if (!c.loops_in_module)
                continue;
            for (const Rendering& rendering : convert_and_render(c, tuning)) {
                SCOPED_TRACE(tone_notes::option_of(tuning) + " " + c.what + " in " + rendering.player);
                const double held = std::max(2 * repeat_seconds, 2.0);
                const double sounded = static_cast<double>(sound_end(rendering.samples)) / kRenderRate;
                EXPECT_GE(sounded, sample_seconds + held - 0.02);
                EXPECT_LE(sounded, sample_seconds + held + 0.62 + 0.15);
            }
        }
    }
}

// Where the sound starts after a silence of at least 0.3 s, in output
// samples, judged in steps of 10 ms.
std::vector<std::size_t> sound_starts(const std::vector<std::int16_t>& samples)
{
    const std::size_t step = kRenderRate / 100;
    const std::size_t silence_steps = 30;
    std::vector<std::size_t> starts;
    std::size_t silent = silence_steps;
    for (std::size_t at = 0; at + step <= samples.size(); at += step) {
        if (peak(samples, at, at + step) < 1000) {
            ++silent;
            continue;
        }
        if (silent >= silence_steps)
            starts.push_back(at);
        silent = 0;
    }
    return starts;
}

TEST_F(OwnModule, NotesFollowOneAnotherAcrossPatterns)
{
    REQUIRE_TOOL("openmpt123");
    REQUIRE_TOOL("xmp");
    // Three one-shots of the longest kind need two patterns.
    const std::uint8_t pitches[] = {30, 40, 50};
    snd_builder::File file;
    for (const std::uint8_t pitch : pitches)
        file.notes.push_back(snd_builder::note(tone_notes::tone(pitch, 131070)).with_pitch(pitch));
    dir.write("IN.SND", snd_builder::compact(file));
    ASSERT_EQ(run({"--mod", "IN"}).exit_code, 0);

    for (const Rendering& rendering : std::vector<Rendering>{
             {"openmpt123", render(dir.file("IN.mod"))},
             {"xmp", render_with_xmp(dir.file("IN.mod"), dir.file("xmp.wav"))}}) {
        SCOPED_TRACE(rendering.player);
        const std::vector<std::size_t> starts = sound_starts(rendering.samples);
        ASSERT_EQ(starts.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            const std::size_t from = starts[i] + kRenderRate / 20;
            const double period = mean_period(rendering.samples, from, from + kRenderRate / 2);
            ASSERT_GT(period, 0);
            EXPECT_NEAR(tone_notes::cents_between(kRenderRate / period, tone_notes::tone_hz(pitches[i])), 0, 3);
        }
    }
}

// The example sound that the demo converts: its first note, which its
// report calls C2, plays C2 in the module of the default tuning.
TEST_F(OwnModule, TheExampleSoundPlaysWhereItsReportSays)
{
    REQUIRE_TOOL("openmpt123");
    REQUIRE_TOOL("xmp");
    test_support::ProcessOptions generator;
    generator.args = {dir.file("chimes.snd")};
    ASSERT_EQ(test_support::run_process(EXAMPLE_SND_GENERATOR, generator).exit_code, 0);
    ASSERT_EQ(run({"--mod", "chimes"}).exit_code, 0);
    const std::string report = dir.read("chimes.not");
    ASSERT_NE(report.find("Actual pitch at C2:  C2 finetune +1\r\n"), std::string::npos) << report;

    for (const Rendering& rendering : std::vector<Rendering>{
             {"openmpt123", render(dir.file("chimes.mod"))},
             {"xmp", render_with_xmp(dir.file("chimes.mod"), dir.file("xmp.wav"))}}) {
        SCOPED_TRACE(rendering.player);
        // The note's sample lasts about half a second, its repeat then holds.
        const double period = mean_period(rendering.samples, kRenderRate / 5, kRenderRate);
        ASSERT_GT(period, 0);
        EXPECT_NEAR(tone_notes::cents_between(kRenderRate / period, tone_notes::kMiddleCHz), 0, 5);
    }
}

}  // namespace
