// Follows one stream's position, counted in samples of a fixed target rate,
// while samples go by at a source rate that may change. The DAC's rate is
// rarely a whole number and changes with its divider; a file has one rate.
// Keeping a base and a count (not a running sum) makes equal rates map one
// to one exactly and keeps rounding from piling up over hours.
#pragma once

#include <cassert>
#include <cstdint>

namespace sound {

class RateConverter {
public:
    explicit RateConverter(double target_rate_hz) : m_target_rate_hz(target_rate_hz)
    {
        assert(target_rate_hz > 0);
    }

    void set_source_rate(double rate_hz)
    {
        assert(rate_hz > 0);
        if (rate_hz == m_source_rate_hz)
            return;
        m_base += static_cast<double>(m_count) * m_ratio;
        m_count = 0;
        m_source_rate_hz = rate_hz;
        m_ratio = m_target_rate_hz / rate_hz;
    }

    // Target position once `more` further source samples have gone by.
    double position_after(std::uint64_t more) const
    {
        return m_base + static_cast<double>(m_count + more) * m_ratio;
    }

    void advance(std::uint64_t samples) { m_count += samples; }

private:
    double m_target_rate_hz;
    double m_source_rate_hz = 0;
    double m_ratio = 1;
    double m_base = 0;
    std::uint64_t m_count = 0;
};

}  // namespace sound
