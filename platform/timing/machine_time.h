// Machine time as numbers: picoseconds from power-on, and the times of
// events that repeat at a fixed rate. Pure arithmetic, the same on every
// host, shared by the machine's chips and the host's sound ends.
#pragma once

#include <cstdint>

namespace timing {

using Picoseconds = std::int64_t;
inline constexpr Picoseconds kPicosecondsPerSecond = 1'000'000'000'000;
inline constexpr Picoseconds kNever = INT64_MAX;

inline constexpr Picoseconds seconds_to_picoseconds(double seconds)
{
    return static_cast<Picoseconds>(seconds * static_cast<double>(kPicosecondsPerSecond));
}

// Events that repeat at a fixed rate from a start time: event k (counting
// from 1) happens at start + k / rate, rounded up to the next picosecond.
// Counting events by a time and timing the k-th event agree exactly, so a
// device that runs to the time of its k-th event sees exactly k events.
//
// The period is held in integers, whole picoseconds and 64 binary places
// below them, worked out exactly from the rate as given: the times are the
// same on every host, and a time costs two integer multiplications.
class Cadence {
public:
    class Walk;

    Cadence() : Cadence(0, 1) {}
    Cadence(Picoseconds start, double rate_hz);

    Picoseconds start() const { return m_start; }
    double rate_hz() const { return m_rate_hz; }
    Picoseconds time_of(std::uint64_t k) const;
    // How many events have happened by time t (inclusive).
    std::uint64_t count_by(Picoseconds t) const;

private:
    Picoseconds m_start;
    double m_rate_hz;
    // The period is m_period_ps + m_period_fraction / 2^64 picoseconds,
    // rounded down at the last binary place.
    std::uint64_t m_period_ps = 0;
    std::uint64_t m_period_fraction = 0;
};

// The times of events k, k + 1, ... of a cadence in turn, each the same as
// time_of gives but for two additions instead of a 128-bit product: for
// following every sample of a fast stream.
class Cadence::Walk {
public:
    Walk(const Cadence& cadence, std::uint64_t k);

    Picoseconds time() const
    {
        return m_whole + static_cast<Picoseconds>(m_fraction_high + (m_fraction_low != 0 ? 1 : 0));
    }
    void next()
    {
        m_whole += static_cast<Picoseconds>(m_period_ps);
        m_fraction_low += m_period_fraction;
        m_fraction_high += m_fraction_low < m_period_fraction ? 1 : 0;
    }

private:
    std::uint64_t m_period_ps;
    std::uint64_t m_period_fraction;
    // start + k * period in whole picoseconds, and k * fraction in 128 bits.
    Picoseconds m_whole;
    std::uint64_t m_fraction_high;
    std::uint64_t m_fraction_low;
};

}  // namespace timing
