#include "platform/sound/speaker_filter.h"

#include <cmath>
#include <numbers>

namespace sound {

namespace {

// tan(pi f / rate): the analogue corner that the bilinear transform maps
// onto f.
double prewarped(double corner_hz, unsigned rate_hz) { return std::tan(std::numbers::pi * corner_hz / rate_hz); }

}  // namespace

SpeakerFilter::SpeakerFilter(unsigned rate_hz)
{
    // s / (s + w): first-order high-pass.
    const double kh = prewarped(kHighPassHz, rate_hz);
    Section& first = m_sections[0];
    first.b0 = 1 / (1 + kh);
    first.b1 = -first.b0;
    first.a1 = (kh - 1) / (kh + 1);

    // s^2 / (s^2 + s w / Q + w^2) with Q = 1: the third-order Butterworth's
    // pole pair.
    const double high_q = 1;
    const double high_norm = 1 / (1 + kh / high_q + kh * kh);
    Section& second = m_sections[1];
    second.b0 = high_norm;
    second.b1 = -2 * high_norm;
    second.b2 = high_norm;
    second.a1 = 2 * (kh * kh - 1) * high_norm;
    second.a2 = (1 - kh / high_q + kh * kh) * high_norm;

    // w^2 / (s^2 + s w / Q + w^2) with Q = 1 / sqrt(2).
    if (2 * kLowPassHz >= rate_hz)
        return;
    const double kl = prewarped(kLowPassHz, rate_hz);
    const double low_q = 1 / std::numbers::sqrt2;
    const double low_norm = 1 / (1 + kl / low_q + kl * kl);
    Section& low = m_sections[2];
    low.b0 = kl * kl * low_norm;
    low.b1 = 2 * low.b0;
    low.b2 = low.b0;
    low.a1 = 2 * (kl * kl - 1) * low_norm;
    low.a2 = (1 - kl / low_q + kl * kl) * low_norm;
}

void SpeakerFilter::run(double* frames, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        double x = frames[i];
        for (Section& section : m_sections)
            x = section.step(x);
        frames[i] = x;
    }
}

}  // namespace sound
