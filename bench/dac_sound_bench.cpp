// Cost of the DAC's sound on the host's device: the hold that turns the
// DAC's samples into 48000 Hz frames and the speaker filter after it, per
// second of played sound, at dividers from the fastest to the slowest. The
// tester's 65526-byte buffer of a tone is played over and over, each
// transfer timed from its own divider write, in the pieces the playback
// device takes them in (a transfer at divider 1 lasts 18 ms, too short to
// time as a run of the program).
//
//   dac_sound_bench [seconds]   seconds of sound at each divider (default 60);
//                               prints the CPU time per second of sound, as a
//                               share of one core, with and without the filter
#include <time.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <vector>

#include "platform/sound/hold_resampler.h"
#include "platform/sound/speaker_filter.h"

namespace {

constexpr double kDacClockHz = 3579545.0;
constexpr unsigned kDeviceRateHz = 48000;
constexpr std::size_t kBufferBytes = 65526;
constexpr std::size_t kSamplesPerStep = 1024;  // as the playback device takes them

// The last frame of each piece goes here, so that no work can be left out.
volatile double g_last_frame = 0;

double cpu_seconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

std::vector<std::uint8_t> recorded_tone()
{
    std::vector<std::uint8_t> buffer(kBufferBytes);
    for (std::size_t i = 0; i < buffer.size(); ++i)
        buffer[i] = static_cast<std::uint8_t>(
            std::lround(128 + 100 * std::sin(2 * std::numbers::pi * 0.1992 * static_cast<double>(i))));
    return buffer;
}

// CPU seconds for at least `seconds` of sound at the divider, in whole
// transfers; frames_out counts the frames made.
double play(int divider, double seconds, bool filtered, const std::vector<std::uint8_t>& buffer,
            std::uint64_t& frames_out)
{
    const double rate_hz = kDacClockHz / divider;
    const timing::Picoseconds end = timing::seconds_to_picoseconds(seconds);
    sound::HoldResampler hold(kDeviceRateHz, timing::Cadence(0, rate_hz).time_of(1), 0x80);
    sound::SpeakerFilter filter(kDeviceRateHz);
    std::vector<double> frames;
    const double started = cpu_seconds();
    for (timing::Picoseconds start = 0; start < end;) {
        const timing::Cadence times(start, rate_hz);
        for (std::size_t at = 0; at < buffer.size(); at += kSamplesPerStep) {
            const std::size_t n = std::min(kSamplesPerStep, buffer.size() - at);
            hold.play(buffer.data() + at, n, times, at + 1, frames);
            if (filtered)
                filter.run(frames.data(), frames.size());
            if (!frames.empty())
                g_last_frame = frames.back();
            frames.clear();
        }
        start = times.time_of(buffer.size());
    }
    const double used = cpu_seconds() - started;
    frames_out = hold.frames_done();
    return used;
}

}  // namespace

int main(int argc, char** argv)
{
    const double seconds = argc > 1 ? std::atof(argv[1]) : 60.0;
    const std::vector<std::uint8_t> buffer = recorded_tone();
    std::printf("%-8s %12s %14s %16s %16s\n", "divider", "DAC rate Hz", "frames", "hold (% core)", "hold+filter");
    for (const int divider : {1, 2, 4, 16, 70, 300, 713, 4095}) {
        std::uint64_t frames = 0;
        const double hold_cpu = play(divider, seconds, false, buffer, frames);
        const double both_cpu = play(divider, seconds, true, buffer, frames);
        const double played = static_cast<double>(frames) / kDeviceRateHz;
        std::printf("%-8d %12.1f %14llu %15.3f%% %15.3f%%\n", divider, kDacClockHz / divider,
                    static_cast<unsigned long long>(frames), 100 * hold_cpu / played, 100 * both_cpu / played);
    }
    return 0;
}
