// The host's one monotonic clock, and the time the process has run on it.
//
// Running time is the monotonic clock less every span in which the process
// stood stopped (by the shell's job control): the stop handler reports each
// span here once the process goes on, so that whatever follows running
// time (the machine's real clock) stands still while the process is
// stopped and owes nothing when it goes on.
#pragma once

#include <cstdint>

namespace host {

// Nanoseconds from a start of the host's choosing; never goes backwards.
// Async-signal-safe.
std::int64_t monotonic_ns();

// The monotonic clock less the stops reported so far. Async-signal-safe.
std::int64_t running_ns();

// The process stood stopped for this long: running time leaves it out.
// Async-signal-safe (the stop signal's handler calls it).
void leave_out_stop(std::int64_t nanoseconds);

}  // namespace host
