// Machine time. One clock for the whole machine, counted in picoseconds
// from power-on. In virtual mode it moves only when the machine is told to
// run to a later time; in real mode it follows the host's monotonic clock,
// and a wait sleeps on the host until the time has come or input arrives.
#pragma once

#include <cstdint>

namespace pc {

using Picoseconds = std::int64_t;
inline constexpr Picoseconds kPicosecondsPerSecond = 1'000'000'000'000;
inline constexpr Picoseconds kNever = INT64_MAX;

inline constexpr Picoseconds seconds_to_picoseconds(double seconds)
{
    return static_cast<Picoseconds>(seconds * static_cast<double>(kPicosecondsPerSecond));
}
inline constexpr double picoseconds_to_seconds(Picoseconds t)
{
    return static_cast<double>(t) / static_cast<double>(kPicosecondsPerSecond);
}

// Events that repeat at a fixed rate from a start time: event k (counting
// from 1) happens at start + k / rate, rounded up to the next picosecond.
// Counting events by a time and timing the k-th event agree exactly, so a
// device that runs to the time of its k-th event sees exactly k events.
class Cadence {
public:
    Cadence() = default;
    Cadence(Picoseconds start, double rate_hz) : m_start(start), m_rate_hz(rate_hz) {}

    Picoseconds start() const { return m_start; }
    double rate_hz() const { return m_rate_hz; }
    Picoseconds time_of(std::uint64_t k) const;
    // How many events have happened by time t (inclusive).
    std::uint64_t count_by(Picoseconds t) const;

private:
    Picoseconds m_start = 0;
    double m_rate_hz = 1;
};

class MachineClock {
public:
    enum class Mode { virtual_time, real };
    explicit MachineClock(Mode mode);

    Mode mode() const { return m_mode; }
    Picoseconds now() const;
    // Virtual mode: time jumps to t (never backwards). Real mode: sleeps
    // until t has come, or until the file descriptor (when not negative)
    // has input or a signal arrives; returns early in those cases.
    void wait_until(Picoseconds t, int input_fd = -1);

private:
    Mode m_mode;
    Picoseconds m_virtual_now = 0;
    std::int64_t m_host_start_ns = 0;
};

}  // namespace pc
