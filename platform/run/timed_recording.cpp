/*
 * Turns a --duration value into two scripted Enter presses. The option's check and press_for()
 * share one parser, so a value accepted on the command line also converts later. press_for() only
 * stores the length; the next keyboard wait queues both presses and forgets it.
 */
#include "platform/run/timed_recording.h"

#include <limits>
#include <vector>

#include "platform/config/numbers.h"
#include "platform/pc/scan_codes.h"

namespace run {

namespace {

constexpr double kShortestSeconds = 0.1;
constexpr double kLongestSeconds = 86400;
// Hours, minutes, seconds: at most three fields.
constexpr std::size_t kMostFields = 3;
// A field after the first counts minutes or seconds, so it stays below this.
constexpr double kFieldLimit = 60;
constexpr double kSecondsPerFieldUnit = 60;

std::vector<std::string> split_fields(const std::string& value)
{
    // Starts with one field, so "90" gives one and "1:" gives "1" and an empty field, which is
    // left to the number parsers.
    std::vector<std::string> fields(1);
    for (char c : value) {
        if (c == ':')
            fields.emplace_back();
        else
            fields.back() += c;
    }
    return fields;
}

}  // namespace

std::optional<double> parse_duration_seconds(const std::string& value)
{
    const std::vector<std::string> fields = split_fields(value);
    if (fields.size() > kMostFields)
        return std::nullopt;
    constexpr double kAnyValue = std::numeric_limits<double>::max();
    double seconds = 0;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const bool last = i + 1 == fields.size();
        std::optional<double> field;
        if (last) {
            field = config::parse_decimal(fields[i], config::Sign::none, 0, kAnyValue);
        } else if (const auto whole = config::parse_whole(fields[i], 10, 0, UINT32_MAX)) {
            field = static_cast<double>(*whole);
        }
        // The first field escapes the limit of 60: "90:00" passes and gives 5400 seconds.
        if (!field || (i > 0 && *field >= kFieldLimit))
            return std::nullopt;
        // Each further field moves the earlier ones up by a factor of 60: "1:02:03" goes 1, 62,
        // 3723.
        seconds = seconds * kSecondsPerFieldUnit + *field;
    }
    if (seconds < kShortestSeconds || seconds > kLongestSeconds)
        return std::nullopt;
    return seconds;
}

HostOption duration_option()
{
    return {kDurationOption,
            "press the start key at the prompt and the stop key TIME of recording later: seconds (90), M:S "
            "(1:30) or H:M:S (00:00:01.5), 0.1 s to 24 hours",
            "TIME",
            "0.1 to 86400 seconds as S, M:S or H:M:S, each field digits, minutes and seconds below 60, a fraction "
            "only on the last",
            [](const std::string& value) { return parse_duration_seconds(value).has_value(); }};
}

void DurationKeys::press_for(const std::string& value)
{
    // value() throws on text that does not parse, so the value must have been checked before.
    m_duration = pc::seconds_to_picoseconds(parse_duration_seconds(value).value());
}

void DurationKeys::keyboard_waits()
{
    if (!m_duration)
        return;
    // Both presses count from one reading of the clock: a wait at 2 s with 90 s given puts them at
    // 2 s and 92 s.
    const pc::Picoseconds start = m_board.scheduler().now();
    m_board.keys().script_key(start, pc::make_and_break(pc::kScanEnter));
    m_board.keys().script_key(start + *m_duration, pc::make_and_break(pc::kScanEnter));
    // Emptied so that later waits, such as the one for the stop key, queue nothing more.
    m_duration.reset();
}

}  // namespace run
