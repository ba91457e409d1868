#include "platform/pc/clock.h"

#include <poll.h>
#include <time.h>

#include <algorithm>
#include <cmath>

namespace pc {

namespace {

std::int64_t host_monotonic_ns()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

}  // namespace

Picoseconds Cadence::time_of(std::uint64_t k) const
{
    const long double offset = std::ceil(static_cast<long double>(k) * kPicosecondsPerSecond / m_rate_hz);
    return m_start + static_cast<Picoseconds>(offset);
}

std::uint64_t Cadence::count_by(Picoseconds t) const
{
    if (t < m_start)
        return 0;
    const long double elapsed = static_cast<long double>(t - m_start);
    std::uint64_t k = static_cast<std::uint64_t>(std::floor(elapsed * m_rate_hz / kPicosecondsPerSecond));
    // The estimate can be off by one either way through rounding; the
    // timing of single events decides.
    while (time_of(k + 1) <= t)
        ++k;
    while (k > 0 && time_of(k) > t)
        --k;
    return k;
}

MachineClock::MachineClock(Mode mode) : m_mode(mode), m_host_start_ns(host_monotonic_ns()) {}

Picoseconds MachineClock::now() const
{
    if (m_mode == Mode::virtual_time)
        return m_virtual_now;
    return (host_monotonic_ns() - m_host_start_ns) * 1000;
}

void MachineClock::wait_until(Picoseconds t, int input_fd)
{
    if (m_mode == Mode::virtual_time) {
        m_virtual_now = std::max(m_virtual_now, t);
        return;
    }
    const Picoseconds left = t == kNever ? kNever : t - now();
    if (left <= 0)
        return;
    // Rounded up to whole milliseconds, so that the wait never ends just
    // before the event and spins once more.
    const int timeout_ms =
        left == kNever ? -1 : static_cast<int>(std::min<Picoseconds>((left + 999'999'999) / 1'000'000'000, 60'000));
    pollfd fd{input_fd, POLLIN, 0};
    ::poll(input_fd >= 0 ? &fd : nullptr, input_fd >= 0 ? 1 : 0, timeout_ms);
}

}  // namespace pc
