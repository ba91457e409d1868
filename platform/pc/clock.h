// Machine time. One clock for the whole machine, counted in picoseconds
// from power-on. In virtual mode it moves only when the machine is told to
// run to a later time; in real mode it follows the host's time (host_time.h),
// which leaves out the spans in which the host process stood stopped, and a
// wait sleeps on the host until the time has come or a key may have come.
#pragma once

#include <cstdint>

#include "platform/pc/host_time.h"
#include "platform/timing/machine_time.h"

namespace pc {

using timing::Cadence;
using timing::kNever;
using timing::kPicosecondsPerSecond;
using timing::Picoseconds;
using timing::seconds_to_picoseconds;

class MachineClock {
public:
    enum class Mode { virtual_time, real };
    MachineClock(Mode mode, HostTime& host_time);

    Mode mode() const { return m_mode; }
    Picoseconds now() const;
    // Virtual mode: time jumps to t (never backwards). Real mode: sleeps
    // until t has come, or (where keys_wake) until the host has input for
    // the keyboard, or a signal arrives; returns early in those cases.
    void wait_until(Picoseconds t, bool keys_wake = false);
    // The host's time, for a wait of the host's own.
    HostTime& host_time() { return m_host_time; }

private:
    Mode m_mode;
    HostTime& m_host_time;
    Picoseconds m_virtual_now = 0;
    std::int64_t m_host_start_ns = 0;
};

}  // namespace pc
