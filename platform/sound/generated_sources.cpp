#include "platform/sound/generated_sources.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <numbers>

#include "facts/dac_levels.h"

namespace sound {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// How far a value worked out through the table may lie from the direct
// one, per unit of peak: the phase of a run and of an offset are each
// rounded once more than the direct phase, which costs a few units in the
// last place of the angle (2^-52 of it, about 2.2e-16) and of the sine; the
// margin here is more than a hundredfold.
constexpr double kErrorPerRadian = 1e-13;
constexpr double kErrorFloor = 1e-12;

// The middle value plus the half that turns cutting into rounding.
constexpr double kRoundedSilence = facts::kSilentSample + 0.5;

}  // namespace

void SilenceSource::read(std::uint8_t* out, std::size_t count, double)
{
    std::memset(out, facts::kSilentSample, count);
}

ToneSource::ToneSource(double frequency_hz, double peak)
    : m_frequency_hz(frequency_hz), m_peak(std::clamp(peak, 0.0, 127.0))
{
}

std::uint8_t ToneSource::direct_sample(double start, double step, std::size_t i) const
{
    // From the phase at the start of the read, so that rounding does not
    // pile up over a long read.
    const double phase = start + step * static_cast<double>(i);
    const double value = facts::kSilentSample + m_peak * std::sin(kTwoPi * phase);
    return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

void ToneSource::make_offset_table(double step)
{
    for (std::size_t j = 0; j < kRunLength; ++j) {
        const double angle = kTwoPi * (step * static_cast<double>(j));
        m_offset_cos[j] = std::cos(angle);
        m_offset_sin[j] = std::sin(angle);
    }
    m_table_step = step;
}

void ToneSource::read(std::uint8_t* out, std::size_t count, double rate_hz)
{
    assert(rate_hz > 0);
    const double step = m_frequency_hz / rate_hz;
    const double start = m_phase_cycles;
    const double end = start + step * static_cast<double>(count);
    if (step != m_table_step)
        make_offset_table(step);

    // Values are 80h + peak * sine, between 1 and 255; a byte is the value
    // plus one half, cut to an integer. Where an integer lies within the
    // margin, the cut could go either way and the direct formula decides.
    // (A margin of 1 always finds one: every value is then direct.)
    const double margin =
        std::min(1.0, m_peak * (kTwoPi * std::abs(end) + 1) * kErrorPerRadian + kErrorFloor);
    const double peak = m_peak;
    for (std::size_t first = 0; first < count; first += kRunLength) {
        const std::size_t length = std::min(kRunLength, count - first);
        const double run_angle = kTwoPi * (start + step * static_cast<double>(first));
        const double run_sin = std::sin(run_angle);
        const double run_cos = std::cos(run_angle);
        const double* offset_cos = m_offset_cos.data();
        const double* offset_sin = m_offset_sin.data();
        std::uint8_t* run = out + first;
        // Non-zero when some value comes that near an integer.
        int near_boundary = 0;
        for (std::size_t j = 0; j < length; ++j) {
            const double shifted = kRoundedSilence + peak * (run_sin * offset_cos[j] + run_cos * offset_sin[j]);
            near_boundary |= static_cast<int>(shifted - margin) ^ static_cast<int>(shifted + margin);
            run[j] = static_cast<std::uint8_t>(static_cast<int>(shifted));
        }
        if (near_boundary == 0)
            continue;
        for (std::size_t j = 0; j < length; ++j) {
            const double shifted = kRoundedSilence + peak * (run_sin * offset_cos[j] + run_cos * offset_sin[j]);
            if (static_cast<int>(shifted - margin) != static_cast<int>(shifted + margin))
                run[j] = direct_sample(start, step, first + j);
        }
    }
    m_phase_cycles = end - std::floor(end);
}

}  // namespace sound
