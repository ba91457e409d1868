/*
 * Builds each wait on a single poll() of at most one descriptor, with nanoseconds turned into its
 * milliseconds; a signal ends the wait instead of restarting it.
 */
#include "platform/host/time/waits.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>

#include "platform/host/time/monotonic_clock.h"

namespace host {

namespace {

constexpr std::int64_t kNanosecondsPerMillisecond = 1'000'000;
constexpr std::int64_t kLongestSleepMs = 60'000;

// Rounded up, so that a wait never ends just before its time.
int timeout_ms(std::int64_t timeout_ns)
{
    // Taken out first, as the rounding below would overflow on it.
    if (timeout_ns == kNoEnd)
        return -1;
    if (timeout_ns <= 0)
        return 0;
    // 1 ns gives 1 ms and 1,000,001 ns give 2 ms; the cap also keeps the result within int.
    return static_cast<int>(
        std::min((timeout_ns + kNanosecondsPerMillisecond - 1) / kNanosecondsPerMillisecond, kLongestSleepMs));
}

WaitEnd poll_one(int fd, short events, int timeout)
{
    pollfd wait{fd, events, 0};
    // Without a descriptor, poll only sleeps until the timeout or a signal.
    const int n = ::poll(fd >= 0 ? &wait : nullptr, fd >= 0 ? 1 : 0, timeout);
    if (n > 0)
        return WaitEnd::ready;
    if (n == 0)
        return WaitEnd::timed_out;
    return errno == EINTR ? WaitEnd::interrupted : WaitEnd::failed;
}

}  // namespace

WaitEnd wait_for_input(int fd, std::int64_t timeout_ns) { return poll_one(fd, POLLIN, timeout_ms(timeout_ns)); }

WaitEnd wait_for_output(int fd) { return poll_one(fd, POLLOUT, -1); }

WaitEnd sleep_until(std::int64_t until_ns, int wake_fd)
{
    // Subtracting from kNoEnd would make it a finite wait, cut to a minute.
    const std::int64_t left = until_ns == kNoEnd ? kNoEnd : until_ns - running_ns();
    if (left <= 0)
        return WaitEnd::timed_out;
    return poll_one(wake_fd, POLLIN, timeout_ms(left));
}

}  // namespace host
