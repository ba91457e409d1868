#include "platform/run/timed_recording.h"

#include "platform/config/numbers.h"
#include "platform/pc/scan_codes.h"

namespace run {

namespace {

constexpr double kShortestSeconds = 0.1;
constexpr double kLongestSeconds = 86400;

std::optional<double> duration_seconds(const std::string& value)
{
    return config::parse_decimal(value, config::Sign::none, kShortestSeconds, kLongestSeconds);
}

}  // namespace

HostOption duration_option()
{
    return {kDurationOption,
            "press the start key at the prompt and the stop key SECONDS of recording later (0.1 to 86400)",
            "SECONDS", "seconds from 0.1 to 86400, digits with an optional fraction",
            [](const std::string& value) { return duration_seconds(value).has_value(); }};
}

void DurationKeys::press_for(const std::string& seconds)
{
    m_duration = pc::seconds_to_picoseconds(duration_seconds(seconds).value());
}

void DurationKeys::keyboard_waits()
{
    if (!m_duration)
        return;
    const pc::Picoseconds start = m_board.scheduler().now();
    m_board.keys().script_key(start, pc::make_and_break(pc::kScanEnter));
    m_board.keys().script_key(start + *m_duration, pc::make_and_break(pc::kScanEnter));
    m_duration.reset();
}

}  // namespace run
