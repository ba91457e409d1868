#include "platform/pc/clock.h"

#include <poll.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cmath>

namespace pc {

namespace {

// The host's stops so far, which real clocks leave out.
std::atomic<std::int64_t> g_left_out_ns{0};
static_assert(std::atomic<std::int64_t>::is_always_lock_free);

std::int64_t host_monotonic_ns()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

}  // namespace

void leave_out_host_stop(std::int64_t nanoseconds) { g_left_out_ns.fetch_add(nanoseconds); }

MachineClock::MachineClock(Mode mode)
    : m_mode(mode), m_host_start_ns(host_monotonic_ns()), m_left_out_at_start_ns(g_left_out_ns.load())
{
}

Picoseconds MachineClock::now() const
{
    if (m_mode == Mode::virtual_time)
        return m_virtual_now;
    const std::int64_t left_out_ns = g_left_out_ns.load() - m_left_out_at_start_ns;
    return (host_monotonic_ns() - m_host_start_ns - left_out_ns) * 1000;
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
