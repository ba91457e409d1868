// Machine time. One clock for the whole machine, counted in picoseconds
// from power-on. In virtual mode it moves only when the machine is told to
// run to a later time; in real mode it follows the host's monotonic clock,
// less the spans in which the host process stood stopped, and a wait
// sleeps on the host until the time has come or input arrives.
#pragma once

#include <cstdint>

#include "platform/timing/machine_time.h"

namespace pc {

using timing::Cadence;
using timing::kNever;
using timing::kPicosecondsPerSecond;
using timing::Picoseconds;
using timing::seconds_to_picoseconds;

// The host process stood stopped (by the shell's job control) for this
// long: every real clock leaves the span out, so that machine time stands
// still while the process is stopped and owes nothing when it goes on.
// Safe to call from a signal handler.
void leave_out_host_stop(std::int64_t nanoseconds);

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
    std::int64_t m_left_out_at_start_ns = 0;
};

}  // namespace pc
