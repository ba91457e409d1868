// The machine's view of the host's time (pc/host_time.h), filled with the
// host's running time and its waits: a sleep that keys may end waits for
// input on standard input, where the terminal's keys come from.
#pragma once

#include "platform/pc/host_time.h"

namespace run {

class MachineHostTime final : public pc::HostTime {
public:
    std::int64_t now_ns() const override;
    void sleep_until(std::int64_t until_ns, bool keys_wake) override;
};

}  // namespace run
