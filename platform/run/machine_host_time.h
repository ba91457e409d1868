// The machine's view of the host's time (pc/host_time.h), filled with the
// host's running time and its waits: a sleep that keys may end waits for
// input on standard input, where the terminal's keys come from.
//
// Before every sleep the run hands what it holds back to the host (the
// disk cache's gathered writes), so that a process killed outright while it
// waits for real time loses nothing that the program has handed to DOS.
#pragma once

#include <functional>

#include "platform/pc/host_time.h"

namespace run {

class MachineHostTime final : public pc::HostTime {
public:
    // before_sleep: what the run does before each sleep.
    explicit MachineHostTime(std::function<void()> before_sleep) : m_before_sleep(std::move(before_sleep)) {}

    std::int64_t now_ns() const override;
    void sleep_until(std::int64_t until_ns, bool keys_wake) override;

private:
    std::function<void()> m_before_sleep;
};

}  // namespace run
