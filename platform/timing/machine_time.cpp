#include "platform/timing/machine_time.h"

#include <cassert>
#include <cmath>

namespace timing {

namespace {

// Below this the period would not fit 64 bits of picoseconds.
[[maybe_unused]] constexpr double kSlowestRateHz = 1e-6;  // read only by the assertion

struct Product {
    std::uint64_t high;
    std::uint64_t low;
};

// The full 128-bit product of two 64-bit numbers, from 32-bit halves.
Product multiply(std::uint64_t a, std::uint64_t b)
{
    constexpr std::uint64_t kLowHalf = 0xFFFF'FFFF;
    const std::uint64_t low_low = (a & kLowHalf) * (b & kLowHalf);
    const std::uint64_t high_low = (a >> 32) * (b & kLowHalf);
    const std::uint64_t low_high = (a & kLowHalf) * (b >> 32);
    const std::uint64_t high_high = (a >> 32) * (b >> 32);
    const std::uint64_t middle = (low_low >> 32) + (high_low & kLowHalf) + low_high;
    return {high_high + (high_low >> 32) + (middle >> 32), (middle << 32) | (low_low & kLowHalf)};
}

}  // namespace

Cadence::Cadence(Picoseconds start, double rate_hz) : m_start(start), m_rate_hz(rate_hz)
{
    assert(std::isfinite(rate_hz) && rate_hz >= kSlowestRateHz);
    // rate = mantissa * 2^(exponent - 53) with a 53-bit whole mantissa, so
    // the period times 2^64 is 10^12 * 2^(117 - exponent) / mantissa: a long
    // division, one bit at a time, of 10^12 (below the mantissa) followed by
    // that many zero bits.
    int exponent = 0;
    const double fraction = std::frexp(rate_hz, &exponent);
    const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    std::uint64_t remainder = static_cast<std::uint64_t>(kPicosecondsPerSecond);
    for (int bit = 0; bit < 117 - exponent; ++bit) {
        assert(m_period_ps >> 63 == 0);
        remainder <<= 1;
        const bool one = remainder >= mantissa;
        if (one)
            remainder -= mantissa;
        m_period_ps = (m_period_ps << 1) | (m_period_fraction >> 63);
        m_period_fraction = (m_period_fraction << 1) | (one ? 1 : 0);
    }
}

Picoseconds Cadence::time_of(std::uint64_t k) const
{
    // k * period, rounded up: the product of k and the fraction reaches into
    // the whole picoseconds with its high half; any low half rounds up.
    const Product fraction = multiply(k, m_period_fraction);
    const std::uint64_t offset = k * m_period_ps + fraction.high + (fraction.low != 0 ? 1 : 0);
    return m_start + static_cast<Picoseconds>(offset);
}

Cadence::Walk::Walk(const Cadence& cadence, std::uint64_t k)
    : m_period_ps(cadence.m_period_ps),
      m_period_fraction(cadence.m_period_fraction),
      m_whole(cadence.m_start + static_cast<Picoseconds>(k * cadence.m_period_ps))
{
    const Product fraction = multiply(k, cadence.m_period_fraction);
    m_fraction_high = fraction.high;
    m_fraction_low = fraction.low;
}

std::uint64_t Cadence::count_by(Picoseconds t) const
{
    if (t < m_start)
        return 0;
    // A first guess from the rate, within a count or two; the timing of
    // single events decides.
    const double elapsed_s = static_cast<double>(t - m_start) / static_cast<double>(kPicosecondsPerSecond);
    std::uint64_t k = static_cast<std::uint64_t>(elapsed_s * m_rate_hz);
    while (time_of(k + 1) <= t)
        ++k;
    while (k > 0 && time_of(k) > t)
        --k;
    return k;
}

}  // namespace timing
