// Waits on the host: for input on a descriptor, for a descriptor to take
// output, and for a moment of running time (monotonic_clock.h). Every wait
// also ends early when a signal comes, so that what the signal asked for
// (a break, a request to end) is served at once.
//
// Descriptors are those of the C library's standard streams and files
// (STDIN_FILENO and the like); a negative one stands for none.
#pragma once

#include <cstdint>
#include <limits>

#include "platform/host/files/standard_streams.h"

namespace host {

// A deadline or a timeout that never comes.
inline constexpr std::int64_t kNoEnd = std::numeric_limits<std::int64_t>::max();

enum class WaitEnd {
    ready,        // the descriptor has input (or has ended), or takes output
    timed_out,    // the time given has come
    interrupted,  // a signal came
    failed,       // the descriptor cannot be waited on
};

// Until fd has input or has ended, for at most timeout_ns (kNoEnd: no
// limit).
WaitEnd wait_for_input(int fd, std::int64_t timeout_ns);

// Until fd takes output again after a write that would have blocked.
WaitEnd wait_for_output(int fd);

// Until running_ns() has reached until_ns (kNoEnd: never), or wake_fd (when
// not negative) has input. The sleep is rounded up to whole milliseconds,
// so that it never ends just before the time and is asked for once more;
// one with a time lasts at most a minute (timed_out then, early).
WaitEnd sleep_until(std::int64_t until_ns, int wake_fd = -1);

}  // namespace host
