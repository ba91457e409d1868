// The DAC as the host's device hears it, end to end: the tester records a
// tone and plays it at several dividers into a file-backed device at
// 48000 Hz, and the spectrum of the device's stream shows what a held
// converter makes. A tone at f played at rate r comes with images at r - f
// and r + f, each at the level of the hold, sin(x)/x with x = pi F / r, and
// of the device frame's mean, sin(x)/x with x = pi F / 48000; the speaker
// filter then changes each by its response.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "tests/support/run_process.h"
#include "tests/support/temp_dir.h"

namespace {

using test_support::TempDir;

constexpr double kDacClockHz = 3579545.0;
constexpr double kDeviceRateHz = 48000;
constexpr int kRecordDivider = 70;  // the tester's own
constexpr int kBufferBytes = 20000;
constexpr double kTonePeak = 100;

double play_rate(int divider) { return kDacClockHz / divider; }
double record_rate() { return kDacClockHz / (10.0 * kRecordDivider + 13); }
double record_seconds() { return kBufferBytes / record_rate(); }

// One playback of the recorded buffer, started by keys at a machine time.
struct Playback {
    int divider;
    double keys_at_seconds;
};

std::string keys_for(const std::vector<Playback>& playbacks, double quit_at_seconds)
{
    // The buffer size, then the recording, then each divider and play.
    std::string keys = "0:3\\r";
    keys += std::to_string(kBufferBytes);
    keys += "\\r1\\r\\r";
    for (const Playback& p : playbacks) {
        if (p.keys_at_seconds > 0) {
            keys += ';';
            keys += std::to_string(p.keys_at_seconds);
            keys += ':';
        }
        keys += "4\\r";
        keys += std::to_string(p.divider);
        keys += "\\r2\\r";
    }
    keys += ';';
    keys += std::to_string(quit_at_seconds);
    keys += ":9\\r";
    return keys;
}

// The tester on the virtual clock, recording a tone of its peak and
// playing it back as the keys say, with its output and filter as given.
void run_tester(const TempDir& dir, const std::string& tone_hz, const std::vector<Playback>& playbacks,
                double quit_at_seconds, const std::string& output, const std::string& filter)
{
    test_support::ProcessOptions options;
    options.cwd = dir.path();
    options.env = {{"XDG_CONFIG_HOME", dir.file(".config")},
                   {"HOME", dir.path()},
                   {"VPC_CLOCK", "virtual"},
                   {"VPC_DAC_IN", "tone:" + tone_hz + ":" + std::to_string(static_cast<int>(kTonePeak))},
                   {"VPC_DAC_OUT", output},
                   {"VPC_DAC_FILTER", filter},
                   {"VPC_KEYS", keys_for(playbacks, quit_at_seconds)}};
    const test_support::ProcessResult result = test_support::run_process(PELLORA_BINARY, options);
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.err, "");
}

// The device's stream as frames of full scale 1.
std::vector<double> play_through_device(const std::string& tone_hz, const std::vector<Playback>& playbacks,
                                        double quit_at_seconds, const std::string& filter)
{
    TempDir dir;
    mkdir(dir.file(".config").c_str(), 0755);
    mkdir(dir.file(".config/alsa").c_str(), 0755);
    dir.write(".config/alsa/asoundrc", "pcm.!default { type file slave.pcm \"null\" file \"" +
                                           dir.file("played.raw") + "\" format \"raw\" }\n");
    run_tester(dir, tone_hz, playbacks, quit_at_seconds, "host", filter);
    const std::string bytes = dir.read("played.raw");
    std::vector<double> frames(bytes.size() / 2);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const auto word = static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[2 * i]) |
                                                     static_cast<std::uint8_t>(bytes[2 * i + 1]) << 8);
        frames[i] = static_cast<std::int16_t>(word) / 32768.0;
    }
    return frames;
}

// The frames of one playback, well inside it: the stream starts with the
// first playback's first sample, right after the recording.
struct Span {
    std::size_t first;
    std::size_t count;
};

Span inside(const Playback& p)
{
    const double origin = record_seconds();
    const double start = std::max(p.keys_at_seconds, origin);
    const double seconds = kBufferBytes / play_rate(p.divider);
    constexpr double kMargin = 0.1;
    return {static_cast<std::size_t>((start - origin + kMargin) * kDeviceRateHz),
            static_cast<std::size_t>((seconds - 2 * kMargin) * kDeviceRateHz)};
}

// The amplitude of the component at hz within the span, through a
// four-term Blackman-Harris window, whose side lobes (-92 dB) keep the
// other components out.
double amplitude_at(const std::vector<double>& frames, Span span, double hz)
{
    double real = 0;
    double imaginary = 0;
    double window_sum = 0;
    for (std::size_t i = 0; i < span.count; ++i) {
        const double x = 2 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(span.count - 1);
        const double w = 0.35875 - 0.48829 * std::cos(x) + 0.14128 * std::cos(2 * x) - 0.01168 * std::cos(3 * x);
        const double angle = 2 * std::numbers::pi * hz * static_cast<double>(span.first + i) / kDeviceRateHz;
        real += w * frames[span.first + i] * std::cos(angle);
        imaginary += w * frames[span.first + i] * std::sin(angle);
        window_sum += w;
    }
    return 2 * std::hypot(real, imaginary) / window_sum;
}

double db(double ratio) { return 20 * std::log10(ratio); }

double sinc(double x) { return std::sin(std::numbers::pi * x) / (std::numbers::pi * x); }

// The level a component at hz has after a hold at rate_hz and the frame's
// mean, for a recorded tone of the tester's peak (full scale is 128).
double held_level_db(double hz, double rate_hz)
{
    return db(kTonePeak / 128 * std::abs(sinc(hz / rate_hz)) * std::abs(sinc(hz / kDeviceRateHz)));
}

// Three dividers whose rate + f stays below 24000 Hz, so that the tone and
// both images lie below half the device's rate; aliases of the images
// beyond lie apart from them.
TEST(DacSound, TheToneAndItsImagesAtTheLevelsOfTheHoldAndTheFrameMean)
{
    const double tone_hz = 1000;
    const std::vector<Playback> playbacks = {{600, 0}, {300, 9}, {200, 12}};
    const std::vector<double> frames = play_through_device("1000", playbacks, 14, "off");
    for (const Playback& p : playbacks) {
        const double rate_hz = play_rate(p.divider);
        const double f = tone_hz * rate_hz / record_rate();
        ASSERT_LT(rate_hz + f, kDeviceRateHz / 2);
        const Span span = inside(p);
        ASSERT_LE(span.first + span.count, frames.size()) << "divider " << p.divider;
        for (const double hz : {f, rate_hz - f, rate_hz + f}) {
            EXPECT_NEAR(db(amplitude_at(frames, span, hz)), held_level_db(hz, rate_hz), 0.5)
                << "divider " << p.divider << ", " << hz << " Hz";
        }
    }
}

// |H| in dB of a third-order Butterworth high-pass at 120 Hz and a
// second-order Butterworth low-pass at 4800 Hz.
double speaker_response_db(double hz)
{
    const double high = std::pow(hz / 120, 6);
    const double low = std::pow(hz / 4800, 4);
    return 10 * std::log10(high / (1 + high)) - 10 * std::log10(1 + low);
}

// The tone is recorded at 480000 / 713 Hz, so that at dividers 4000, 480
// and 100 it plays at 120, 1000 and 4800 Hz.
TEST(DacSound, TheSpeakerChangesEachToneByItsResponse)
{
    const std::string tone_hz = "673.21178120617110799438990182328";
    const std::vector<Playback> playbacks = {{4000, 0}, {480, 30}, {100, 34}};
    const std::vector<double> off = play_through_device(tone_hz, playbacks, 36, "off");
    const std::vector<double> speaker = play_through_device(tone_hz, playbacks, 36, "speaker");
    ASSERT_EQ(off.size(), speaker.size());
    for (const Playback& p : playbacks) {
        const double f = 480000.0 / p.divider;
        const Span span = inside(p);
        ASSERT_LE(span.first + span.count, off.size()) << "divider " << p.divider;
        const double change_db = db(amplitude_at(speaker, span, f) / amplitude_at(off, span, f));
        EXPECT_NEAR(change_db, speaker_response_db(f), 0.5) << f << " Hz";
    }
}

// A file receives what the DAC played, whatever the filter.
TEST(DacSound, TheSpeakerLeavesAFileAsTheDacPlayedIt)
{
    const std::vector<Playback> playbacks = {{600, 0}, {300, 9}};
    std::string played[2];
    for (int i = 0; i < 2; ++i) {
        TempDir dir;
        run_tester(dir, "1000", playbacks, 12, "wav:" + dir.file("played.wav"), i == 0 ? "off" : "speaker");
        played[i] = dir.read("played.wav");
    }
    EXPECT_GT(played[0].size(), static_cast<std::size_t>(kBufferBytes));
    EXPECT_TRUE(played[0] == played[1]);
}

}  // namespace
