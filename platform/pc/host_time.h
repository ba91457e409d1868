// What the machine needs of the host's time: the host's clock, and a sleep
// that a key may end. The machine's real clock follows it; the run fills it
// with the host's clock and waits, and tests with one of their own.
#pragma once

#include <cstdint>
#include <limits>

namespace pc {

class HostTime {
public:
    // A sleep with no time to end it.
    static constexpr std::int64_t kNoEnd = std::numeric_limits<std::int64_t>::max();

    virtual ~HostTime() = default;

    // Nanoseconds from a start of the host's choosing, never going
    // backwards, less the spans in which the host process stood stopped:
    // the machine's time stands still while the host's process does.
    virtual std::int64_t now_ns() const = 0;

    // Sleeps until now_ns() has reached until_ns (kNoEnd: never), or, where
    // keys_wake, until the host has input for the keyboard; a signal to the
    // host process also ends it. It may end early for any of these, and
    // the caller then looks again.
    virtual void sleep_until(std::int64_t until_ns, bool keys_wake) = 0;
};

}  // namespace pc
