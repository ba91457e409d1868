/*
 * Passes the machine's clock readings and sleeps to the host, running the before-sleep callback
 * only when the wake time still lies ahead.
 */
#include "platform/run/machine_host_time.h"

#include "platform/host/time/monotonic_clock.h"
#include "platform/host/time/waits.h"

namespace run {

// sleep_until hands its time on unchanged, so both sides must mean "no end" by the same value.
static_assert(pc::HostTime::kNoEnd == host::kNoEnd);

std::int64_t MachineHostTime::now_ns() const { return host::running_ns(); }

void MachineHostTime::sleep_until(std::int64_t until_ns, bool keys_wake)
{
    if (until_ns > host::running_ns())
        m_before_sleep();
    host::sleep_until(until_ns, keys_wake ? host::kStandardInput : -1);
}

}  // namespace run
