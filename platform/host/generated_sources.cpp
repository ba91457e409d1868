#include "platform/host/generated_sources.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <numbers>

namespace host {

void SilenceSource::read(std::uint8_t* out, std::size_t count, double)
{
    std::memset(out, kSilentSample, count);
}

ToneSource::ToneSource(double frequency_hz, double peak)
    : m_frequency_hz(frequency_hz), m_peak(std::clamp(peak, 0.0, 127.0))
{
}

void ToneSource::read(std::uint8_t* out, std::size_t count, double rate_hz)
{
    assert(rate_hz > 0);
    const double step = m_frequency_hz / rate_hz;
    const double start = m_phase_cycles;
    for (std::size_t i = 0; i < count; ++i) {
        // From the phase at the start of this read, so that rounding does not
        // pile up over a long read.
        const double phase = start + step * static_cast<double>(i);
        const double value = kSilentSample + m_peak * std::sin(2 * std::numbers::pi * phase);
        out[i] = static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
    }
    const double end = start + step * static_cast<double>(count);
    m_phase_cycles = end - std::floor(end);
}

}  // namespace host
