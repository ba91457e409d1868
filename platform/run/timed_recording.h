// --duration=SECONDS, for a program that records from one key press to the
// next: the host presses the start key as soon as the program waits for a
// key, and the stop key once SECONDS of machine time have passed since, on
// either clock. Both are typed as scripted keys are, so they count as keys
// that can come, and keys typed meanwhile still reach the program.
#pragma once

#include "platform/run/host_options.h"
#include "platform/run/session.h"

namespace run {

inline constexpr const char* kDurationOption = "--duration";

HostOption duration_option();

// The value of a given --duration, which duration_option has accepted.
void press_keys_for_duration(Session& session, const std::string& seconds);

}  // namespace run
