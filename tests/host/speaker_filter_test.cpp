// The speaker's band against the Butterworth responses it is made from:
// the gain of a steady tone below, at and above each corner, and no lasting
// offset from a held level.
#include "platform/sound/speaker_filter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr unsigned kRateHz = 48000;

// |H| in dB of a third-order Butterworth high-pass at 120 Hz times a
// second-order Butterworth low-pass at 4800 Hz.
double speaker_response_db(double hz)
{
    const double high = std::pow(hz / 120, 6);
    const double low = std::pow(hz / 4800, 4);
    return 10 * std::log10(high / (1 + high)) - 10 * std::log10(1 + low);
}

// The amplitude of the tone at hz in the frames, from its sine and cosine
// parts over a whole number of its periods.
double amplitude_at(const std::vector<double>& frames, std::size_t from, double hz)
{
    const auto periods = static_cast<std::size_t>(static_cast<double>(frames.size() - from) * hz / kRateHz);
    const auto count = static_cast<std::size_t>(std::lround(static_cast<double>(periods) * kRateHz / hz));
    double sine = 0;
    double cosine = 0;
    for (std::size_t i = from; i < from + count; ++i) {
        const double angle = 2 * std::numbers::pi * hz * static_cast<double>(i) / kRateHz;
        sine += frames[i] * std::sin(angle);
        cosine += frames[i] * std::cos(angle);
    }
    return 2 * std::hypot(sine, cosine) / static_cast<double>(count);
}

TEST(SpeakerFilter, PassesTheSpeakersBand)
{
    for (const double hz : {40.0, 120.0, 1000.0, 4800.0}) {
        sound::SpeakerFilter filter(kRateHz);
        std::vector<double> frames(2 * kRateHz);
        for (std::size_t i = 0; i < frames.size(); ++i)
            frames[i] = 0.5 * std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) / kRateHz);
        // In uneven pieces: the state carries over.
        for (std::size_t at = 0, piece = 1; at < frames.size(); at += piece, piece = piece * 7 % 5003 + 1)
            filter.run(frames.data() + at, std::min(piece, frames.size() - at));
        const double gain_db = 20 * std::log10(amplitude_at(frames, kRateHz, hz) / 0.5);
        EXPECT_NEAR(gain_db, speaker_response_db(hz), 0.05) << hz << " Hz";
    }
}

TEST(SpeakerFilter, AHeldLevelDiesAway)
{
    sound::SpeakerFilter filter(kRateHz);
    std::vector<double> frames(kRateHz, 0.75);
    filter.run(frames.data(), frames.size());
    // The step itself comes through; the level does not stay.
    EXPECT_GT(*std::max_element(frames.begin(), frames.end()), 0.5);
    EXPECT_LT(std::abs(frames.back()), 1e-6);
}

}  // namespace
