// The DAC's held samples as frames of a device at its own rate: the exact
// area of the steps in every frame, and a stream that keeps to machine time
// over an hour.
#include "platform/sound/hold_resampler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using timing::Picoseconds;

constexpr std::int64_t kPsPerSecond = timing::kPicosecondsPerSecond;
constexpr double kDacClockHz = 3579545.0;

double play_rate(int divider, double ppm) { return kDacClockHz * (1 + ppm / 1e6) / divider; }

// Where a time lies in the stream, in units of 1 / 10^12 frame; exact for
// the few seconds these cases last.
std::int64_t stream_position(Picoseconds t, Picoseconds origin, std::int64_t rate_hz) { return (t - origin) * rate_hz; }

// The output's level from a time on.
struct Step {
    Picoseconds at;
    std::uint8_t level;
};

// The frames a staircase makes up to `end`, worked out from the positions
// of its steps: each frame the area under it over its length, as the
// resampler gives it (offset from 80h over 128).
std::vector<double> frames_of(const std::vector<Step>& steps, Picoseconds origin, Picoseconds end, std::int64_t rate_hz)
{
    std::vector<std::int64_t> areas(static_cast<std::size_t>(stream_position(end, origin, rate_hz) / kPsPerSecond));
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const std::int64_t from = stream_position(steps[i].at, origin, rate_hz);
        const std::int64_t to = stream_position(i + 1 < steps.size() ? steps[i + 1].at : end, origin, rate_hz);
        for (std::int64_t at = from; at < to;) {
            const std::int64_t frame = at / kPsPerSecond;
            const std::int64_t piece_end = std::min(to, (frame + 1) * kPsPerSecond);
            if (static_cast<std::size_t>(frame) < areas.size())
                areas[static_cast<std::size_t>(frame)] += steps[i].level * (piece_end - at);
            at = piece_end;
        }
    }
    std::vector<double> frames;
    const std::int64_t midpoint = 128 * kPsPerSecond;
    for (std::int64_t area : areas)
        frames.push_back(static_cast<double>(area - midpoint) / static_cast<double>(midpoint));
    return frames;
}

// One transfer: samples at a rate from a divider write at `start`.
struct Transfer {
    Picoseconds start;
    double rate_hz;
    std::vector<std::uint8_t> samples;
};

std::vector<std::uint8_t> pattern(std::size_t count, unsigned seed)
{
    std::vector<std::uint8_t> samples(count);
    for (std::size_t i = 0; i < count; ++i)
        samples[i] = static_cast<std::uint8_t>((i * 37 + seed * 91 + i * i / 7) % 256);
    return samples;
}

struct ExactCase {
    std::string name;
    unsigned frame_rate_hz;
    std::vector<Transfer> transfers;  // each after the one before has ended
    Picoseconds end;
};

// The staircase as the DAC's own sample times give it, and the same
// transfers through the resampler in uneven pieces, each held to the next
// transfer's start.
TEST(HoldResampler, EachFrameIsTheExactAreaOfTheHeldLevels)
{
    const Picoseconds ms = kPsPerSecond / 1000;
    const std::vector<ExactCase> cases = {
        // A DAC rate far above the device's is averaged over each frame.
        {"divider 1 into 48000 Hz", 48000, {{0, play_rate(1, 0), pattern(20000, 1)}}, 6 * ms},
        // A slow DAC is heard as its staircase.
        {"divider 4095 into 48000 Hz", 48000, {{0, play_rate(4095, 0), pattern(30, 2)}}, 40 * ms},
        // A frame that is not a whole number of picoseconds; a crystal error.
        {"divider 713 at -12.5 ppm into 44100 Hz", 44100, {{0, play_rate(713, -12.5), pattern(500, 3)}}, 100 * ms},
        // A new divider restarts the conversions at its write; between
        // transfers the last level holds.
        {"three transfers with pauses into 48000 Hz",
         48000,
         {{0, play_rate(200, 0), pattern(300, 4)},
          {20 * ms, play_rate(7, 350), pattern(5000, 5)},
          {31 * ms + 7, play_rate(3000, 0), pattern(12, 6)}},
         60 * ms},
        // Pauses of whole seconds and more.
        {"transfers 2.5 s and 1 s apart into 8000 Hz",
         8000,
         {{0, play_rate(713, 0), pattern(100, 7)},
          {2500 * ms, play_rate(90, 0), pattern(100, 8)},
          {3500 * ms + 3, play_rate(900, 0), pattern(10, 9)}},
         5000 * ms},
    };
    for (const ExactCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Picoseconds origin = timing::Cadence(c.transfers[0].start, c.transfers[0].rate_hz).time_of(1);
        std::vector<Step> steps;
        sound::HoldResampler resampler(c.frame_rate_hz, origin, 0x80);
        std::vector<double> frames;
        for (std::size_t t = 0; t < c.transfers.size(); ++t) {
            const Transfer& transfer = c.transfers[t];
            const timing::Cadence times(transfer.start, transfer.rate_hz);
            resampler.hold_to(std::max(origin, transfer.start), frames);
            for (std::size_t i = 0; i < transfer.samples.size(); ++i)
                steps.push_back({times.time_of(i + 1), transfer.samples[i]});
            for (std::size_t at = 0, piece = 1; at < transfer.samples.size(); at += piece, piece = piece * 5 % 997 + 1) {
                const std::size_t n = std::min(piece, transfer.samples.size() - at);
                resampler.play(transfer.samples.data() + at, n, times, at + 1, frames);
            }
            ASSERT_LE(steps.back().at, t + 1 < c.transfers.size() ? c.transfers[t + 1].start : c.end);
        }
        resampler.hold_to(c.end, frames);

        const std::vector<double> expected = frames_of(steps, origin, c.end, c.frame_rate_hz);
        ASSERT_EQ(frames.size(), expected.size());
        for (std::size_t j = 0; j < frames.size(); ++j)
            ASSERT_DOUBLE_EQ(frames[j], expected[j]) << "frame " << j;
    }
}

// Frames complete by machine time t: floor((t - origin) x rate), from the
// time and rate alone, in integers.
std::uint64_t frames_due(Picoseconds t, Picoseconds origin, unsigned rate_hz)
{
    const auto elapsed = static_cast<std::uint64_t>(t - origin);
    const std::uint64_t seconds = elapsed / kPsPerSecond;
    const std::uint64_t rest = elapsed % kPsPerSecond;
    return seconds * rate_hz + rest * rate_hz / kPsPerSecond;
}

// An hour of machine time of a program that plays a 65526-byte buffer over
// and over, with pauses between: at the end of every transfer and of every
// pause the stream holds exactly the frames that machine time gives, so it
// is never as much as one frame away from it.
TEST(HoldResampler, KeepsToMachineTimeOverAnHour)
{
    const struct {
        int divider;
        double ppm;
        double pause_seconds;
        unsigned frame_rate_hz;
    } cases[] = {
        {1, 0, 10, 48000},  {70, -250.5, 20.7, 8000}, {713, 100, 0, 8000}, {4095, -900000, 600, 11025},
        {2, 9000000, 30, 96000},
    };
    const std::vector<std::uint8_t> buffer = pattern(65526, 7);
    const Picoseconds hour = 3600 * kPsPerSecond;
    for (const auto& c : cases) {
        SCOPED_TRACE("divider " + std::to_string(c.divider) + " at " + std::to_string(c.ppm) + " ppm into " +
                     std::to_string(c.frame_rate_hz) + " Hz");
        const double rate_hz = play_rate(c.divider, c.ppm);
        const Picoseconds origin = timing::Cadence(0, rate_hz).time_of(1);
        sound::HoldResampler resampler(c.frame_rate_hz, origin, 0x80);
        std::vector<double> frames;
        Picoseconds start = 0;
        while (start < hour) {
            const timing::Cadence times(start, rate_hz);
            resampler.hold_to(std::max(origin, start), frames);
            for (std::size_t at = 0; at < buffer.size(); at += 4096) {
                resampler.play(buffer.data() + at, std::min<std::size_t>(4096, buffer.size() - at), times, at + 1,
                               frames);
                frames.clear();
            }
            const Picoseconds last = times.time_of(buffer.size());
            ASSERT_EQ(resampler.frames_done(), frames_due(last, origin, c.frame_rate_hz));
            start = last + timing::seconds_to_picoseconds(c.pause_seconds);
            resampler.hold_to(start, frames);
            ASSERT_EQ(resampler.frames_done(), frames_due(start, origin, c.frame_rate_hz));
            frames.clear();
        }
        EXPECT_GE(start, hour);
    }
}

}  // namespace
