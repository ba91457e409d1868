/*
 * Keeps machine time: virtual time is a stored number that waiting moves forward, while real time
 * is worked out from the host's clock less its reading at construction.
 */
#include "platform/pc/clock.h"

#include <algorithm>

namespace pc {

namespace {

constexpr Picoseconds kPicosecondsPerNanosecond = 1000;

}  // namespace

MachineClock::MachineClock(Mode mode, HostTime& host_time)
    : m_mode(mode), m_host_time(host_time), m_host_start_ns(host_time.now_ns())
{
}

Picoseconds MachineClock::now() const
{
    if (m_mode == Mode::virtual_time)
        return m_virtual_now;
    return (m_host_time.now_ns() - m_host_start_ns) * kPicosecondsPerNanosecond;
}

void MachineClock::wait_until(Picoseconds t, bool keys_wake)
{
    if (m_mode == Mode::virtual_time) {
        m_virtual_now = std::max(m_virtual_now, t);
        return;
    }
    if (t != kNever && t <= now())
        return;
    // Rounded up to whole nanoseconds, so that the sleep never ends just
    // before the event.
    const std::int64_t until_ns =
        t == kNever ? HostTime::kNoEnd
                    : m_host_start_ns + (t + kPicosecondsPerNanosecond - 1) / kPicosecondsPerNanosecond;
    // With t at 1500 ps the sleep ends 2 ns after the start, where now() gives 2000; rounding down
    // would wake it at 1000.
    m_host_time.sleep_until(until_ns, keys_wake);
}

}  // namespace pc
